# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads).
# TEZVAL_WINDOWS_PREFIX: the prefix scripts/windows-deps fills (Qt, OpenSSL, zlib, libxlsxwriter, GoogleTest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_tezval_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_tezval_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_tezval_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_tezval_triple}-windres)
set(CMAKE_AR ${_tezval_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_tezval_triple}-gcc-ranlib-posix CACHE FILEPATH "")
if(NOT TEZVAL_WINDOWS_PREFIX AND DEFINED ENV{TEZVAL_WINDOWS_PREFIX})
  set(TEZVAL_WINDOWS_PREFIX $ENV{TEZVAL_WINDOWS_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TEZVAL_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${_tezval_triple} ${TEZVAL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The same optimisation as the Linux build: GCC 12 at -O3 warns falsely about overlapping copies
# inside std::string (its bug 105651).
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
