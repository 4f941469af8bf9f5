# What both MinGW-w64 toolchains share; each names its processor and includes this.
# The -posix compilers carry the threads GoogleTest needs; the programs link statically,
# so each .exe stands alone with only Windows system DLLs beside it.
set(CMAKE_SYSTEM_NAME Windows)

set(ZAV_MINGW_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${ZAV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZAV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZAV_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW-w64 tree only; programs run on the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZAV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib too is linked in (Debian's libz-mingw-w64-dev), not taken from a zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

# One self-contained .exe: the C++ runtime, winpthreads and libgcc are linked in, and
# a Release build is stripped.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Tests run under Wine: the caller names the loader with -DCMAKE_CROSSCOMPILING_EMULATOR.
