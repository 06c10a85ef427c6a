# Registers the GoogleTest executable `target` as `shards` ctest entries (half
# as many under Wine) that each run every shards-th of its tests
# (GoogleTest's own sharding). A process per shard rather than per test:
# starting a process with Qt and the sanitizers costs more than most tests. Extra ENVIRONMENT entries go to
# every shard. A failing shard's output names each test it ran, so that a
# crash points at its test. Run one test by hand with --gtest_filter.
function(add_gtest_shards target shards)
  cmake_parse_arguments(arg "" "" "ENVIRONMENT" ${ARGN})
  # Under Wine a shard's process costs about a second of CPU to start (Wine's
  # own services with it): half as many, longer shards there.
  if(CMAKE_CROSSCOMPILING)
    math(EXPR shards "(${shards} + 1) / 2")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name "${target}-${number}-of-${shards}")
    add_test(NAME ${name} COMMAND ${target})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};${arg_ENVIRONMENT}")
    if(CMAKE_CROSSCOMPILING)
      run_under_wine(${name})
    endif()
  endforeach()
endfunction()
