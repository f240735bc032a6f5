# How the test executables compile. Every test file includes GoogleTest, whose headers
# take longer to read than most tests take to compile: read them once. Test code needs no
# heavy optimisation, as the code under test keeps the build type's: lightly optimised in
# the optimised build, which keeps it quick on small machines, and not at all under the
# sanitizers, where optimising the instrumented case tables took more than a third of
# the build for no gain in what the tests check. The libraries keep the build's -O1 there,
# so the sanitized tests still run in time.
function(velmor_test_executable target)
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <string> <vector>)
  if(VELMOR_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
  endif()
endfunction()
