# What `cmake --install` puts in place; the Debian package (debian/, scripts/package.sh) is made of
# it, with the copyright file and the changelog that debian/ holds.
include(GNUInstallDirs)

set(SATOVI_HOMEPAGE "https://satovi.example" CACHE STRING "The project's home page; the screenshot is published under it")
set(SATOVI_DEVELOPERS "the satovi developers")
# AppStream's component id: reverse DNS of the home page's domain.
set(SATOVI_APP_ID "example.satovi.satovi")
set(SATOVI_SUMMARY "Timers that multiply and count themselves")
# The same text as the package's description in debian/control (the package test compares them).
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

# The manual page goes in compressed with gzip -9n: no name or time in the header, so that the
# same sources give the same bytes.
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
add_custom_target(satovi_docs ALL DEPENDS "${docs}/man/satovi.1.gz")

configure_file(resources/satovi.metainfo.xml.in "${docs}/${SATOVI_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS satovi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/satovi.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${docs}/${SATOVI_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB icon_sizes RELATIVE "${PROJECT_SOURCE_DIR}/resources/icons" "${PROJECT_SOURCE_DIR}/resources/icons/*x*")
foreach(size IN LISTS icon_sizes)
  install(FILES resources/icons/${size}/satovi.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES resources/satovi.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${docs}/man/satovi.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
