# Builds the fuzz targets with clang and registers a bounded run of each as a
# test. Without clang++ the fuzz tests are left out, and the build says so.
include(ExternalProject)
find_program(QUILLMERE_CLANGXX NAMES clang++ clang++-14)
set(QUILLMERE_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the tests")
if(NOT QUILLMERE_CLANGXX)
  message(WARNING "clang++ not found: the fuzz targets are not built")
  return()
endif()
set(fuzz_binary_dir ${CMAKE_BINARY_DIR}/fuzz-build)
ExternalProject_Add(quillmere_fuzzers
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
  BINARY_DIR ${fuzz_binary_dir}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${QUILLMERE_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
if(QUILLMERE_TESTS)
  foreach(name catalogue_page book_page chapter_index chapter_text book_facts byte_search gbk_text handoff_roundtrip)
    # New inputs go to a scratch directory; the committed corpus is only read.
    add_test(NAME fuzz_${name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && exec \"$0\" -max_total_time=${QUILLMERE_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \"$1\" \"$2\""
              ${fuzz_binary_dir}/fuzz_${name} ${CMAKE_BINARY_DIR}/fuzz-scratch/${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endforeach()
endif()
