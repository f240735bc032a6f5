# How the test executables compile. Every test file includes GoogleTest and the engine's
# headers, which take longer to read than most tests take to compile. So the files compile
# in batches of 12, each batch one translation unit that reads the headers once, over the
# precompiled GoogleTest header: the test objects then take a quarter (g++) to a third
# (the sanitizers' clang) of the processor time that they took file by file. Larger
# batches save little more (16: about 6% of what is left, 24: about 15%), while the longest
# batch, which a developer waits for after editing one test and which can end a build on
# two cores, grows from 25 s to 30 s and 40 s.
#
# A batch includes its files one after another, so that what one file declares at file
# scope would reach the files after it. Each file's code therefore stands in a namespace of
# its own inside the anonymous one, named by the macro VELMOR_TEST_FILE, which the batch
# defines afresh before each file it includes (a file compiled on its own, outside a batch,
# gets the fallback name below):
#   namespace {
#   namespace VELMOR_TEST_FILE {
#   ... the file's helpers, using-declarations and tests ...
#   }  // namespace VELMOR_TEST_FILE
#   }  // namespace
# A file's helpers and using-declarations are then its own: two files may each have a
# `Case`. GoogleTest still finds a PrintTo that stands beside its type, while a
# specialisation of a std template cannot stand in a namespace and goes at global scope.
# What the files of an executable still share are GoogleTest's suite and test names, which
# must be unique across it, and what a file deliberately declares at global scope (the
# embedded data's symbols); scripts/check-test-files.sh checks the namespace and the test
# names. Helpers that files share live in the layer's tests/support/, in namespaces of
# their own.
#
# Test code needs no heavy optimisation, as the code under test keeps the build type's:
# lightly optimised in the optimised build, which keeps it quick on small machines, and
# not at all under the sanitizers, where optimising the instrumented case tables took more
# than a third of the build for no gain in what the tests check. The libraries keep the
# build's -O1 there, so the sanitized tests still run in time. Batched, g++ 12 inlines a
# JSON value's move into other tests' code and reports its variant as maybe uninitialized,
# the false positive that the sanitized build already silences; the test code silences it
# too, and the libraries keep the warning.
function(velmor_test_executable target)
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <string> <vector>)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12
                                             UNITY_BUILD_UNIQUE_ID VELMOR_TEST_FILE)
  target_compile_definitions(${target} PRIVATE VELMOR_TEST_FILE=test_file)
  if(VELMOR_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()

# Test files whose own loops carry the work (the pixel tests resample rasterised figures
# tens of millions of times) compile optimised under the sanitizers, as the libraries
# do, each on its own rather than in a batch or over the unoptimised precompiled header:
# unoptimised, one such test takes a minute.
#   velmor_optimised_test_sources(FILE...)
function(velmor_optimised_test_sources)
  if(VELMOR_SANITIZE)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -O1 SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Registers a test executable's cases with CTest, each as a test named SUITE.NAME. With
# VELMOR_TEST_SHARDS at 0 each case runs in its own process. With N > 0 the executable
# runs whole in N processes, gtest's shards (the tests NAME/shard_I), and each case's
# test reads its result from their logs (cmake/gtest-shards.sh): a sanitized executable
# takes longer to start than most of its cases take to run. The tests NAME/shard_I_status
# fail on what no case accounts for, such as a leak found when a process ends.
#   velmor_discover_tests(TARGET [ENVIRONMENT NAME=VALUE...])
function(velmor_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT")
  if(VELMOR_TEST_SHARDS EQUAL 0)
    if(arg_ENVIRONMENT)
      set(properties PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST ${properties})
    return()
  endif()
  set(script ${PROJECT_SOURCE_DIR}/cmake/gtest-shards.sh)
  set(logs ${CMAKE_CURRENT_BINARY_DIR}/${target}-shards)
  math(EXPR last "${VELMOR_TEST_SHARDS} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${target}/shard_${index}
             COMMAND bash ${script} run ${logs} ${index} ${VELMOR_TEST_SHARDS} $<TARGET_FILE:${target}>)
    set_tests_properties(${target}/shard_${index} PROPERTIES FIXTURES_SETUP ${target}_shards)
    if(arg_ENVIRONMENT)
      set_tests_properties(${target}/shard_${index} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    add_test(NAME ${target}/shard_${index}_status COMMAND bash ${script} status ${logs} ${index})
    set_tests_properties(${target}/shard_${index}_status PROPERTIES FIXTURES_REQUIRED ${target}_shards)
  endforeach()
  # gtest_discover_tests lists the cases, and runs each, through the target's emulator:
  # here the reader of the shards' logs.
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR bash ${script} result ${logs} ${VELMOR_TEST_SHARDS} --)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES FIXTURES_REQUIRED ${target}_shards)
endfunction()
