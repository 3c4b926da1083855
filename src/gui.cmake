# The windows. wxWidgets 3.2's find module gives variables, not a target, so
# wrap them in one.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview xrc html net core base)
add_library(quillmere_wx INTERFACE)
target_include_directories(quillmere_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(quillmere_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(quillmere_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(quillmere_wx INTERFACE ${wxWidgets_LIBRARIES})
# The toolkit under wxWidgets, for what wxWidgets does not reach: the names
# a screen reader reads, the tree view of the lists and the reading pane's
# styling of GTK's own text view (line spacing, margins, indent).
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET GLOBAL gtk+-3.0)
target_link_libraries(quillmere_wx INTERFACE PkgConfig::GTK3)

# The ad pane view, webkit or light (see adpane/AdPane.h).
if(NOT QUILLMERE_WEBPANE MATCHES "^(webkit|light)$")
  message(FATAL_ERROR "QUILLMERE_WEBPANE must be webkit or light, not '${QUILLMERE_WEBPANE}'")
endif()

# Everything of the program but main() and the ad pane's view: the windows
# take their settings at run time, so the tests build the very same library
# and aim it at their own servers. Compiled once, it goes into one archive
# per pane view: the program's (QUILLMERE_WEBPANE) and, for the window
# tests, the other one, so that one build tests both.
add_library(quillmere_window_objects OBJECT
  ui/DialogKeys.cpp
  ui/PageLoader.cpp
  ui/PageTextFill.cpp
  ui/ReadingPaneView.cpp
  ui/TextView.cpp
  ui/Help.cpp
  ui/ListStyle.cpp
  ui/ReportList.cpp
  ui/AccessibleName.cpp
  ui/SelectionMark.cpp
  ui/ProgramStart.cpp
  ui/ChineseTexts.cpp
  ui/WorkArea.cpp
  ui/MessageBoxes.cpp
  ui/SaveFileDialog.cpp
  ui/Resources.cpp
  adpane/AdPane.cpp
  adpane/AdPageText.cpp
  windows/AboutBox.cpp
  windows/CatalogueWindow.cpp
  windows/ChapterList.cpp
  windows/FullTextSearchWindow.cpp
  windows/ReadingWindow.cpp
  windows/ReadingLookDialog.cpp
  windows/ShelfList.cpp
  windows/ShelfWindow.cpp
  app/Application.cpp
  app/StartUp.cpp
  app/StartUpSettings.cpp
  app/StartUpTimes.cpp)
target_link_libraries(quillmere_window_objects PUBLIC quillmere_core quillmere_wx quillmere_resources
  PRIVATE quillmere_warnings)
foreach(view webkit light)
  add_library(quillmere_windows_${view} STATIC adpane/PaneView-${view}.cpp)
  target_link_libraries(quillmere_windows_${view} PUBLIC quillmere_window_objects PRIVATE quillmere_warnings)
endforeach()
add_library(quillmere_windows ALIAS quillmere_windows_${QUILLMERE_WEBPANE})
# --version says the project version, kept in one place: project() at the top.
set_property(SOURCE app/StartUpSettings.cpp APPEND PROPERTY COMPILE_DEFINITIONS QUILLMERE_VERSION="${PROJECT_VERSION}")

# --- the program: resources, help book, executable, installation -----------

# Every window layout, the menu bar and the icon are compiled into the
# program (wxrc embeds the XRC files and the images they name), so it runs
# from anywhere. Each .xrc file in res/ is taken.
find_program(QUILLMERE_WXRC wxrc REQUIRED)
file(GLOB QUILLMERE_XRC_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/res
  ${CMAKE_CURRENT_SOURCE_DIR}/res/*.xrc)
file(GLOB QUILLMERE_ICON_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/icons/*.png)
list(TRANSFORM QUILLMERE_XRC_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/res/ OUTPUT_VARIABLE xrc_paths)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/QuillmereResources.cpp
  COMMAND ${QUILLMERE_WXRC} --cpp-code --function=InitQuillmereResources
          --output=${CMAKE_CURRENT_BINARY_DIR}/QuillmereResources.cpp ${QUILLMERE_XRC_FILES}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/res
  DEPENDS ${xrc_paths} ${QUILLMERE_ICON_FILES}
  COMMENT "Compiling the dialog templates into the program"
  VERBATIM)
add_library(quillmere_resources STATIC ${CMAKE_CURRENT_BINARY_DIR}/QuillmereResources.cpp)
target_link_libraries(quillmere_resources PUBLIC quillmere_wx)

# The help book: wxWidgets' HTML help takes Quillmere.htb (a zip of
# res/help) for the help file path Quillmere.HLP beside the program.
file(GLOB QUILLMERE_HELP_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/res/help
  ${CMAKE_CURRENT_SOURCE_DIR}/res/help/*)
list(TRANSFORM QUILLMERE_HELP_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/res/help/ OUTPUT_VARIABLE help_paths)
set(QUILLMERE_HELP_BOOK ${CMAKE_CURRENT_BINARY_DIR}/Quillmere.htb CACHE INTERNAL "")
add_custom_command(
  OUTPUT ${QUILLMERE_HELP_BOOK}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${QUILLMERE_HELP_BOOK} --format=zip -- ${QUILLMERE_HELP_FILES}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/res/help
  DEPENDS ${help_paths}
  COMMENT "Packing the help book"
  VERBATIM)
add_custom_target(quillmere_help_book DEPENDS ${QUILLMERE_HELP_BOOK})

add_executable(Quillmere app/Main.cpp)
target_link_libraries(Quillmere PRIVATE quillmere_windows quillmere_warnings)
add_dependencies(Quillmere quillmere_help_book)

# The help file path is derived from the program file, so the book lives
# beside the program: both go to lib/quillmere, with a link in bin. The
# program finds its own file through /proc/self/exe, past the link.
include(GNUInstallDirs)
set(QUILLMERE_PROGRAM_DIR lib/quillmere)
install(TARGETS Quillmere RUNTIME DESTINATION ${QUILLMERE_PROGRAM_DIR})
install(FILES ${QUILLMERE_HELP_BOOK} DESTINATION ${QUILLMERE_PROGRAM_DIR})
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
       \"\${CMAKE_INSTALL_PREFIX}/${QUILLMERE_PROGRAM_DIR}/Quillmere\")
  message(STATUS \"Installing: \${bin}/Quillmere -> \${target}\")
  file(CREATE_LINK \"\${target}\" \"\${bin}/Quillmere\" SYMBOLIC)
")
install(FILES res/quillmere.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 64 128)
  install(FILES res/icons/quillmere-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME quillmere.png)
endforeach()
