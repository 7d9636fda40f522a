# Cross-compiles for 64-bit Windows with MinGW-w64 (the posix thread model, which std::thread and
# std::mutex need), and runs what the build made under Wine: tests added with add_test run through
# tests/win32/wine_run.sh, which gives each run a prefix of its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SATOVI_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SATOVI_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SATOVI_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SATOVI_MINGW_PREFIX}-windres)

# This GCC 12 warns of overlapping copies inside libstdc++'s own string code (GCC bug 105329).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

set(CMAKE_FIND_ROOT_PATH /usr/${SATOVI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine_run.sh)
