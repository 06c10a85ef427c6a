# Windows tests run under Wine, through the emulator of the toolchain file
# (tests/support/wine_run.sh), each in a Wine prefix of its own. The DLLs
# they load come from the toolchain, Qt's prefix and the update's libraries
# through WINEPATH; Wine makes no menu entries on this machine.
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
if(CORVANE_SYNC_LIBRARIES_PREFIX)
  list(APPEND wine_dll_dirs ${CORVANE_SYNC_LIBRARIES_PREFIX}/bin)
endif()
list(REMOVE_DUPLICATES wine_dll_dirs)
set(winepath)
foreach(dir IN LISTS wine_dll_dirs)
  string(REPLACE "/" "\\" dir "Z:${dir}")
  list(APPEND winepath ${dir})
endforeach()
string(REPLACE ";" "\\;" winepath "${winepath}")
set(wine_environment "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d"
  "WINEPATH=${winepath}")
# Lets `test`, which runs a program of this tree, run under Wine.
function(run_under_wine test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "${wine_environment}")
endfunction()
