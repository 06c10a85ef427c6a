# The shared-object name (libNAME.so.N) of the library file `file`, a link
# to it or the file itself, in `variable`: what a program loads at the
# library's first use (platform/OnDemandLibrary.h).
function(corvane_soname variable file)
  get_filename_component(real "${file}" REALPATH)
  get_filename_component(real "${real}" NAME)
  string(REGEX MATCH "^lib[^.]+\\.so\\.[0-9]+" soname "${real}")
  if(NOT soname)
    message(FATAL_ERROR "No shared-object name in ${real} (${file})")
  endif()
  set(${variable} ${soname} PARENT_SCOPE)
endfunction()
