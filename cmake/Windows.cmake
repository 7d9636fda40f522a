# The Windows build, cross-compiled with MinGW-w64 (cmake/mingw-w64-x86_64.cmake): the Win32
# backend, satovi.exe with its resources, its zip, and the tests that run under Wine.

# Every program runs alone: the C and C++ runtimes and winpthreads are linked in, so that it
# imports only DLLs that Windows ships. No time stamp in the executable, so that the same sources
# give the same bytes.
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp $<$<CONFIG:Release>:-s>)

set(SATOVI_DEVELOPERS "the satovi developers")
set(SATOVI_SUMMARY "Timers that multiply and count themselves")

# The Win32 backend of the class layer: user32, gdi32 and comctl32 (version 6, through the
# manifest), and for assistive technology oleacc with COM's ole32 and oleaut32 (its texts).
add_library(satovi_win32 STATIC
  src/platform/win32/AccessibleBase.cpp
  src/platform/win32/AccessibleForm.cpp
  src/platform/win32/AccessibleRunTimeGroup.cpp
  src/platform/win32/NativeCheckBox.cpp
  src/platform/win32/NativeControl.cpp
  src/platform/win32/ErrorBoxes.cpp
  src/platform/win32/FontCache.cpp
  src/platform/win32/NativeFormWindow.cpp
  src/platform/win32/GdiSurface.cpp
  src/platform/win32/TickPump.cpp
  src/platform/win32/Utf16.cpp
  src/platform/win32/Win32Backend.cpp)
target_compile_definitions(satovi_win32 PUBLIC UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00
                                               WINVER=0x0A00)
target_link_libraries(satovi_win32 PUBLIC satovi_platform user32 gdi32 comctl32 oleacc ole32 oleaut32 uuid)

# The icon in every size the Linux build's icons have, made from them at build time, the largest
# (the last) stored as PNG (cmake/WindowsIcon.sh).
set(SATOVI_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_inputs)
foreach(size IN LISTS SATOVI_ICON_SIZES)
  list(APPEND icon_inputs ${PROJECT_SOURCE_DIR}/resources/icons/${size}x${size}/satovi.png)
endforeach()
set(SATOVI_ICON ${CMAKE_CURRENT_BINARY_DIR}/satovi.ico)
find_program(SATOVI_CONVERT convert REQUIRED)
add_custom_command(
  OUTPUT ${SATOVI_ICON}
  COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/WindowsIcon.sh ${SATOVI_CONVERT} ${SATOVI_ICON} ${icon_inputs}
  DEPENDS ${icon_inputs} ${PROJECT_SOURCE_DIR}/cmake/WindowsIcon.sh
  VERBATIM)
# A target of its own, so that programs made in other folders (the test twins) wait for the icon
# rather than look for a rule to make it there.
add_custom_target(satovi_icon DEPENDS ${SATOVI_ICON})
set(SATOVI_MANIFEST ${PROJECT_SOURCE_DIR}/resources/windows/satovi.manifest)
configure_file(resources/windows/satovi.rc.in ${CMAKE_CURRENT_BINARY_DIR}/satovi.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/satovi.rc PROPERTIES OBJECT_DEPENDS
                            "${SATOVI_ICON};${SATOVI_MANIFEST}")

# A program on the backend, with the program's resources: the executable and its test twins, each
# with the form of its unit library.
function(satovi_windows_program target unit)
  add_executable(${target} WIN32 ${PROJECT_SOURCE_DIR}/src/app/main.cpp ${CMAKE_BINARY_DIR}/satovi.rc)
  target_link_libraries(${target} PRIVATE ${unit} satovi_win32)
  add_dependencies(${target} satovi_icon)
  # Room for a stack of nested error boxes, each a level of message loops.
  target_link_options(${target} PRIVATE -Wl,--stack,16777216)
endfunction()
satovi_windows_program(satovi satovi_unit1)

# The zip: the executable, the README and the licence, every time in it that of SOURCE_DATE_EPOCH
# (or of the last commit), the files in a fixed order.
set(SATOVI_ZIP ${CMAKE_CURRENT_BINARY_DIR}/satovi-${PROJECT_VERSION}-windows-x64.zip)
add_custom_command(
  OUTPUT ${SATOVI_ZIP}
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:satovi> -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${SATOVI_ZIP}
          -DSTAGE=${CMAKE_CURRENT_BINARY_DIR}/zip -P ${PROJECT_SOURCE_DIR}/cmake/WindowsZip.cmake
  DEPENDS satovi ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/WindowsZip.cmake
  VERBATIM)
add_custom_target(satovi_zip ALL DEPENDS ${SATOVI_ZIP})

if(SATOVI_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
