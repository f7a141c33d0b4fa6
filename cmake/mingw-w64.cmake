# Cross-build for 64-bit Windows with Debian's MinGW-w64 compilers (the POSIX
# thread model, which std::thread and GoogleTest need).
#
# CELBIND_WINDOWS_PREFIX names the folder where scripts/build-windows.sh
# installs the cross-built static libraries (image library, PNG library,
# GoogleTest) and their pkg-config files.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Passed on to the try_compile projects CMake runs while configuring.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CELBIND_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
if(CELBIND_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${CELBIND_WINDOWS_PREFIX})
  # pkg-config looks only at the cross-built libraries, never at Linux ones.
  set(ENV{PKG_CONFIG_LIBDIR}
      "${CELBIND_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${MINGW_TRIPLE}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and test discovery run the programs through Wine.
find_program(CELBIND_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(CELBIND_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CELBIND_WINE})
endif()
