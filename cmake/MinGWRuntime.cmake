# The MinGW-w64 runtime DLLs that Windows programs of this toolchain and Qt's
# libraries need: where the compiler finds them.
set(CORVANE_MINGW_RUNTIME)
foreach(runtime IN ITEMS libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(found "${found}" REALPATH)
  if(NOT EXISTS "${found}")
    message(FATAL_ERROR "The MinGW-w64 runtime ${runtime} is missing.")
  endif()
  list(APPEND CORVANE_MINGW_RUNTIME ${found})
endforeach()
