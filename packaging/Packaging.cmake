# The Debian package: `cpack -G DEB` in the build folder (see README.md).
# Everything a desktop needs to know the program is installed beside it:
# the desktop entry and icons (src/gui.cmake), the AppStream metadata, the
# manual page, and the copyright file and changelog Debian wants.

set(QUILLMERE_APPSTREAM_ID "org.quillmere.reader" CACHE STRING "AppStream component id")
set(QUILLMERE_HOMEPAGE "https://quillmere.example.org" CACHE STRING "Project home page, no trailing slash; the screenshots are under it")
set(QUILLMERE_MAINTAINER "Quillmere maintainers <maintainers@quillmere.example.org>" CACHE STRING "Package maintainer")
set(QUILLMERE_RELEASE_DATE "2026-12-14")

set(packaging_dir ${CMAKE_CURRENT_LIST_DIR})
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${packaging_dir}/quillmere.metainfo.xml.in
  ${packaging_out}/${QUILLMERE_APPSTREAM_ID}.metainfo.xml @ONLY)

# Debian wants manual pages and changelogs compressed with gzip -9n (no name
# or time stamp in the header, so the same input gives the same package).
set(gzipped)
foreach(pair "src/res/quillmere.1|quillmere.1.gz" "packaging/changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${packaging_out}/${output}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${packaging_out}/${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND gzipped ${packaging_out}/${output})
endforeach()
add_custom_target(quillmere_package_files ALL DEPENDS ${gzipped})

include(GNUInstallDirs)
install(FILES ${packaging_out}/${QUILLMERE_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging_out}/quillmere.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The command is Quillmere, capital Q: `man Quillmere` finds the page too.
install(CODE "
  set(man1 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
  message(STATUS \"Installing: \${man1}/Quillmere.1.gz -> quillmere.1.gz\")
  file(CREATE_LINK quillmere.1.gz \"\${man1}/Quillmere.1.gz\" SYMBOLIC)
")
install(FILES ${packaging_dir}/copyright ${packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmere)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILLMERE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLMERE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese texts need a CJK font to show as more than boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, xdg-utils, wx3.2-i18n")
# The first line is the synopsis; CPack puts the blank that Debian wants in
# front of each line after it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "desktop reader for a Chinese web-novel site
Quillmere browses one Chinese web-novel site's catalogue by category and
page, opens a book, lists its chapters and shows any chapter's text, read
straight from the site's GBK pages. It hands a book's TXT download to the
web browser, remembers where the reader left each book, and says so when
the site's pages are no longer in the layout it reads.")
# Directories the package makes are 0755 whatever the builder's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
