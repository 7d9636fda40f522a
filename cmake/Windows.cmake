# The Windows build, cross-compiled with MinGW-w64 (cmake/mingw-w64-x86_64.cmake): the Win32
# backend, satovi.exe with its resources, its zip, and the tests that run under Wine.

# Every program runs alone: the C and C++ runtimes and winpthreads are linked in, so that it
# imports only DLLs that Windows ships.
add_link_options(-static -static-libgcc -static-libstdc++)

if(SATOVI_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
