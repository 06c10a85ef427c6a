# Windows tests run under Wine (the emulator) in a Wine prefix of the build
# tree's own, made afresh by the first test of each ctest run (a copy of
# one booted once per machine: tests/support/fresh_wine_prefix.sh). The DLLs
# they load come from the toolchain and Qt's prefix through WINEPATH;
# Wine makes no menu entries on this machine.
include(${PROJECT_SOURCE_DIR}/cmake/MinGWRuntime.cmake)
set(wine_dll_dirs)
foreach(dll IN LISTS CORVANE_MINGW_RUNTIME)
  get_filename_component(dir ${dll} DIRECTORY)
  list(APPEND wine_dll_dirs ${dir})
endforeach()
if(TARGET Qt6::Core)
  get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
  get_filename_component(dir ${qt_core} DIRECTORY)
  list(APPEND wine_dll_dirs ${dir})
endif()
list(REMOVE_DUPLICATES wine_dll_dirs)
set(winepath)
foreach(dir IN LISTS wine_dll_dirs)
  string(REPLACE "/" "\\" dir "Z:${dir}")
  list(APPEND winepath ${dir})
endforeach()
string(REPLACE ";" "\\;" winepath "${winepath}")
set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
set(wine_environment "WINEPREFIX=${wine_prefix}" "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d")
add_test(NAME WinePrefix COMMAND ${PROJECT_SOURCE_DIR}/tests/support/fresh_wine_prefix.sh
  ${wine_prefix})
set_tests_properties(WinePrefix PROPERTIES FIXTURES_SETUP wine
  ENVIRONMENT "${wine_environment}")
# Lets `test`, which runs a program of this tree, run under Wine.
function(run_under_wine test)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "${wine_environment};WINEPATH=${winepath}")
endfunction()
