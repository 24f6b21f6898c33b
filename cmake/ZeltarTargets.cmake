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
# simulated mouse. Natively CTest discovers its tests and runs each on its
# own; through an emulator (Wine) the whole executable is one test, since
# starting a process there costs more than most tests take.
function(zeltar_add_test_suite name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zeltar_sim zeltar_platform zeltar_core GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(environment "ZELTAR_TEST_BIN=$<TARGET_FILE_DIR:${name}>")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# The executable as shipped carries no debug information or symbols; they
# stay beside it in <file>.debug for crash analysis, which debuggers find
# through the link that the executable keeps to that file's name.
function(zeltar_split_debug_info target)
  set(program $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${program} ${program}.debug
    COMMAND ${CMAKE_STRIP} --strip-all ${program}
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${program}.debug ${program}
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()
