# Helpers shared by the folders' CMakeLists.

# The project's warnings, linked (privately) by each of its own targets, so
# that code built from elsewhere (GoogleTest's sources) keeps its own flags.
# The CI builds (the presets linux-ci and windows-ci) make them errors.
option(ZELTAR_WERROR "Treat the compiler's warnings as errors" OFF)
add_library(zeltar_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(zeltar_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
  if(ZELTAR_WERROR)
    target_compile_options(zeltar_warnings INTERFACE -Werror)
  endif()
endif()

# A Python 3 interpreter that has Pillow, for the scripts that draw or read
# images (the first python3 on PATH may be a private one without it); also
# the one that runs the other scripts.
function(zeltar_python_has_pillow result candidate)
  execute_process(COMMAND "${candidate}" -c "import PIL" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(NOT failed EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
find_program(ZELTAR_PYTHON NAMES python3 VALIDATOR zeltar_python_has_pillow
  DOC "Python 3 with Pillow (Debian packages python3 and python3-pil)")

# A GoogleTest executable linked with the core, the platform layer and the
# simulated mouse. Natively CTest discovers its tests and runs each on its
# own; through an emulator (Wine) the whole executable is one test, since
# starting a process there costs more than most tests take. The suites that
# ZELTAR_SANITIZED_SUITES names (tests/CMakeLists.txt) are labelled
# zeltar_sanitized and built by the target zeltar_sanitized_tests.
function(zeltar_add_test_suite name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zeltar_sim zeltar_platform zeltar_core GTest::gtest GTest::gtest_main
    zeltar_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(properties ENVIRONMENT "ZELTAR_TEST_BIN=$<TARGET_FILE_DIR:${name}>")
  if(name IN_LIST ZELTAR_SANITIZED_SUITES)
    add_dependencies(zeltar_sanitized_tests ${name})
    list(APPEND properties LABELS zeltar_sanitized)
  endif()
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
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
