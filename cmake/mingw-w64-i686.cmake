# Cross-builds vorlix.exe and vorlixsync.exe as 32-bit Windows console
# programs with MinGW-w64 (posix thread model), tested under Wine:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# CTest, test discovery and the demo target start the .exe programs through
# the emulator set here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VORLIX_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Prefix of the cross compilers")
set(CMAKE_C_COMPILER ${VORLIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLIX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORLIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Pentium 4 and later (every processor Windows 8 and later runs on) have
# SSE2; the line scan uses it and checks for AVX2 at run time.
set(CMAKE_C_FLAGS_INIT "-msse2")
set(CMAKE_CXX_FLAGS_INIT "-msse2")

# Every build type links statically: a program that needs the runtime's DLLs
# (libstdc++, libgcc, libwinpthread) does not start where they are missing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine runs the programs with its own prefix in the build tree (unless
# WINEPREFIX names one at configure time), quiet and without a display.
find_program(VORLIX_WINE wine)
if(VORLIX_WINE)
  if(DEFINED ENV{WINEPREFIX})
    set(VORLIX_WINEPREFIX $ENV{WINEPREFIX})
  else()
    set(VORLIX_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env -u DISPLAY WINEDEBUG=-all WINEPREFIX=${VORLIX_WINEPREFIX} ${VORLIX_WINE})
endif()
