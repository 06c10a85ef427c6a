# Cross-builds Corvane for 64-bit Windows with Debian's MinGW-w64 toolchain
# (POSIX threads flavour): the compilers that Qt for Windows is built with
# (scripts/windows-qt). With that Qt, chain-load this file from Qt's own
# toolchain file, which finds Qt:
#   -DCMAKE_TOOLCHAIN_FILE=QT/lib/cmake/Qt6/qt.toolchain.cmake
#   -DQT_CHAINLOAD_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Without Qt (-DCORVANE_BUILD_UI=OFF) use it directly. Programs use the
# toolchain's runtime DLLs, as Qt's libraries do (see cmake/MinGWRuntime.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-qt.cmake)

# Tests run under Wine (Debian's wine64), each in a Wine prefix of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/support/wine_run.sh)
