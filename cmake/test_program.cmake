# Test programs and their helpers: one program from one source file, its GoogleTest cases found for ctest.
include(GoogleTest)

# Tests are glue around the core, which keeps its own optimisation: compiling them with
# -O2 took about half of the plain build's time, and their own speed does not matter.
# They keep their debug information.
function(tivora_test_glue target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
endfunction()

# The two headers every test program parses, which took a third of each one's compiling,
# are precompiled once, by the target made with tivora_test_headers that an optional
# fourth argument names.
function(tivora_test_program name source timeout)
  add_executable(${name} ${source})
  tivora_test_glue(${name})
  if(ARGC GREATER 3)
    target_precompile_headers(${name} REUSE_FROM ${ARGV3})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${timeout})
endfunction()

# A target that only precompiles those headers, with the usage requirements of `support`
# (a precompiled header serves only programs compiled with the same macros).
function(tivora_test_headers name support)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(${name} PRIVATE ${support})
  tivora_test_glue(${name})
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <nlohmann/json.hpp>)
endfunction()
