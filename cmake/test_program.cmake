# Test programs and their helpers: one program from one source file, its GoogleTest cases found for ctest.
include(GoogleTest)

# Tests are glue around the core, which keeps its own optimisation: compiling them with
# -O2 took about half of the plain build's time, and their own speed does not matter.
# They keep their debug information.
function(tivora_test_glue target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
endfunction()

function(tivora_test_program name source timeout)
  add_executable(${name} ${source})
  tivora_test_glue(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${timeout})
endfunction()
