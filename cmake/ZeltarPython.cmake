# The tests' Python checks use modules from Debian's packages, which only
# the system's python3 has when another python3 comes first on PATH.

function(_zeltar_python_has_modules result candidate)
  execute_process(COMMAND "${candidate}" -c "import ${_zeltar_python_modules}"
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(NOT failed EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Sets variable to a python3 that can import every module named after it,
# or to a false value when none can.
function(zeltar_find_python_with variable)
  list(JOIN ARGN ", " _zeltar_python_modules)
  find_program(${variable} NAMES python3 VALIDATOR _zeltar_python_has_modules PATHS /usr/bin NO_CACHE)
  set(${variable} "${${variable}}" PARENT_SCOPE)
endfunction()
