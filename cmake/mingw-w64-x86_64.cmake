# Cross-builds for 64-bit Windows with Debian's MinGW-w64 toolchain (POSIX
# threads flavour): the compilers and search rules that Qt is built with,
# and programs linked statically so that they run on Windows, or under Wine,
# without the toolchain's DLLs.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-qt.cmake)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run under Wine (Debian's wine64).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
