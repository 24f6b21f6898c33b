# Helpers shared by the folders' CMakeLists.

# Collects the .cpp files directly inside each listed folder (relative to src/).
function(zeltar_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A GoogleTest executable linked with the core, the platform layer and the
# simulated mouse; its tests are discovered by CTest when the tests run.
function(zeltar_add_test_suite name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zeltar_sim zeltar_platform zeltar_core GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ZELTAR_TEST_BIN=$<TARGET_FILE_DIR:${name}>")
endfunction()

