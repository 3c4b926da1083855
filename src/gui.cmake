# The windows. wxWidgets 3.2's find module gives variables, not a target, so
# wrap them in one.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview xrc html net core base)
add_library(quillmere_wx INTERFACE)
target_include_directories(quillmere_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(quillmere_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(quillmere_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(quillmere_wx INTERFACE ${wxWidgets_LIBRARIES})

# The ad pane view, webkit or light (see webpane/WebBrowser2.h).
if(NOT QUILLMERE_WEBPANE MATCHES "^(webkit|light)$")
  message(FATAL_ERROR "QUILLMERE_WEBPANE must be webkit or light, not '${QUILLMERE_WEBPANE}'")
endif()

set(QUILLMERE_WINDOWS_SOURCES
  # seams every window uses
  app/MessageBoxes.cpp
  app/FetchPage.cpp
  # application shell, About box, help, catalogue window
  # reading window and web panes
  webpane/WebBrowser2.cpp
  webpane/PaneView-${QUILLMERE_WEBPANE}.cpp
  webpane/AdPageText.cpp
  CACHE INTERNAL "")

# Everything of the program but main(), built against the given core, so the
# window tests can build the real windows aimed at their own site.
function(quillmere_add_windows target core)
  list(TRANSFORM QUILLMERE_WINDOWS_SOURCES PREPEND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ OUTPUT_VARIABLE sources)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${core} quillmere_wx PRIVATE quillmere_warnings)
  target_compile_definitions(${target} PUBLIC QUILLMERE_RES_DIR="${CMAKE_CURRENT_FUNCTION_LIST_DIR}/res")
endfunction()

quillmere_add_windows(quillmere_windows quillmere_core)
