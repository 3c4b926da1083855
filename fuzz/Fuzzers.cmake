# The fuzz targets, two ways:
#  - every test run replays the committed corpus through each target, built
#    with the usual compiler and a small standalone runner (label core);
#  - with clang, libFuzzer builds of the targets run for a bounded time over
#    that corpus (label fuzz). clang builds them as a project of its own, from
#    the same list of parser sources the core library uses.
set(QUILLMERE_FUZZ_TARGETS catalogue_page book_page chapter_index chapter_text book_facts byte_search gbk_text
  handoff_roundtrip settings_file html_entities reading_history epub_chapter rules_file rules_page)
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})

if(QUILLMERE_TESTS)
  foreach(name ${QUILLMERE_FUZZ_TARGETS})
    add_executable(replay_${name} ${fuzz_dir}/fuzz_${name}.cpp ${fuzz_dir}/ReplayCorpus.cpp)
    target_include_directories(replay_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
    target_link_libraries(replay_${name} PRIVATE quillmere_core quillmere_warnings)
    add_test(NAME replay_corpus_${name} COMMAND replay_${name} ${fuzz_dir}/corpus/${name})
    set_tests_properties(replay_corpus_${name} PROPERTIES TIMEOUT 120 LABELS core)
  endforeach()
endif()

if(NOT QUILLMERE_FUZZ)
  return()
endif()
include(ExternalProject)
find_program(QUILLMERE_CLANGXX NAMES clang++ clang++-14)
set(QUILLMERE_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the tests")
if(NOT QUILLMERE_CLANGXX)
  message(WARNING "clang++ not found: the libFuzzer targets are not built")
  return()
endif()
set(fuzz_binary_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz-build)
string(REPLACE ";" "|" parser_sources "${QUILLMERE_PARSER_SOURCES}")
set(fuzz_werror "")
if(QUILLMERE_WERROR)
  set(fuzz_werror -DCMAKE_CXX_FLAGS=-Werror)
endif()
string(REPLACE ";" "|" fuzz_targets "${QUILLMERE_FUZZ_TARGETS}")
ExternalProject_Add(quillmere_fuzzers
  SOURCE_DIR ${fuzz_dir}
  BINARY_DIR ${fuzz_binary_dir}
  LIST_SEPARATOR |
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${QUILLMERE_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DQUILLMERE_PARSER_SOURCES=${parser_sources} -DQUILLMERE_FUZZ_TARGETS=${fuzz_targets}
             -DQUILLMERE_SOURCE_DIR=${PROJECT_SOURCE_DIR} ${fuzz_werror}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
if(QUILLMERE_TESTS)
  foreach(name ${QUILLMERE_FUZZ_TARGETS})
    # New inputs go to a scratch directory; the committed corpus is only read.
    add_test(NAME fuzz_${name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && exec \"$0\" -max_total_time=${QUILLMERE_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \"$1\" \"$2\""
              ${fuzz_binary_dir}/fuzz_${name} ${CMAKE_CURRENT_BINARY_DIR}/fuzz-scratch/${name} ${fuzz_dir}/corpus/${name})
    set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endforeach()
endif()
