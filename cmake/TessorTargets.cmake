# tessor_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, its cases registered in CTest one by one.
function(tessor_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tessor_warnings GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TESSOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TESSOR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${ARG_PROPERTIES})
endfunction()
