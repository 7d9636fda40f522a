# What `cmake --install` puts in place, and the Debian package that CPack builds from it
# (scripts/package.sh).
include(GNUInstallDirs)

set(SATOVI_HOMEPAGE "https://satovi.example" CACHE STRING "The project's home page; the screenshot is published under it")
set(SATOVI_DEVELOPERS "the satovi developers")
set(SATOVI_CONTACT "${SATOVI_DEVELOPERS} <developers@satovi.example>")
# AppStream's component id: reverse DNS of the home page's domain.
set(SATOVI_APP_ID "example.satovi.satovi")
set(SATOVI_SUMMARY "Timers that multiply and count themselves")
# Wrapped for Debian's control file, which takes each line as it is.
string(JOIN "\n" SATOVI_DESCRIPTION
  "satovi opens one window. Ten times a second it writes the number of its"
  "timers and of its controls into the status line and starts one more timer."
  "Every timer keeps a small label of its own at a pseudo-random place and"
  "writes the current number of timers into it; while the check box is ticked,"
  "the labels stand still. Nothing is ever freed, so the window fills up with"
  "numbers and the work grows until the window is closed.")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(docs "${CMAKE_CURRENT_BINARY_DIR}/docs")

# Manual pages and the changelog go in compressed with gzip -9n: no name or time in the header, so
# that the same sources give the same bytes.
function(satovi_gzip input output)
  get_filename_component(plain "${output}" NAME_WLE)
  get_filename_component(dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E copy "${input}" "${dir}/${plain}"
    COMMAND gzip -9nf "${dir}/${plain}"
    DEPENDS "${input}"
    VERBATIM)
endfunction()

configure_file(doc/satovi.1.in "${docs}/satovi.1" @ONLY)
satovi_gzip("${docs}/satovi.1" "${docs}/man/satovi.1.gz")
satovi_gzip("${PROJECT_SOURCE_DIR}/packaging/changelog" "${docs}/doc/changelog.gz")
add_custom_target(satovi_docs ALL DEPENDS "${docs}/man/satovi.1.gz" "${docs}/doc/changelog.gz")

configure_file(resources/satovi.metainfo.xml.in "${docs}/${SATOVI_APP_ID}.metainfo.xml" @ONLY)

# Debian's machine-readable copyright file, with the licence text taken from LICENSE.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
file(READ LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${license}")
set(copyright_holders "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" license_body "${license}")
string(STRIP "${license_body}" license_body)
string(REPLACE "\n\n" "\n.\n" license_body "${license_body}")
string(REPLACE "\n" "\n " license_body "${license_body}")
file(WRITE "${docs}/doc/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n"
  "Upstream-Contact: ${SATOVI_CONTACT}\n"
  "Source: ${SATOVI_HOMEPAGE}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${copyright_holders}\n"
  "License: Expat\n"
  " ${license_body}\n")

install(TARGETS satovi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/satovi.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${docs}/${SATOVI_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB icon_sizes RELATIVE "${PROJECT_SOURCE_DIR}/resources/icons" "${PROJECT_SOURCE_DIR}/resources/icons/*x*")
foreach(size IN LISTS icon_sizes)
  install(FILES resources/icons/${size}/satovi.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES resources/satovi.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${docs}/man/satovi.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${docs}/doc/changelog.gz" "${docs}/doc/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "${SATOVI_DEVELOPERS}")
set(CPACK_PACKAGE_CONTACT "${SATOVI_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${SATOVI_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${SATOVI_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${SATOVI_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends is computed by dpkg-shlibdeps from the libraries the binary links, after what it loads
# by name: the font its stored layout's font stands for, whose metrics the layout was made with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Qt's Wayland platform, for a desktop with Wayland alone.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
