# Plays one example script and compares its state lines with the committed ones, byte for byte.
#   cmake -DEMULATOR="node --flag" -DRUNNER=fieldforge-run -DSCRIPT=examples/x.json
#         -DGOLDEN=tests/golden/x.jsonl -DACTUAL=where-to-keep-a-different-output -P compare.cmake
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${RUNNER} ${SCRIPT}
                OUTPUT_VARIABLE actual ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${RUNNER} ${SCRIPT} ended with ${status}; its log:\n${log}")
endif()
if(NOT EXISTS ${GOLDEN})
  message(FATAL_ERROR "no golden file ${GOLDEN}: write it from a native build with\n"
                      "  fieldforge-run ${SCRIPT} > ${GOLDEN}")
endif()
file(READ ${GOLDEN} expected)
if(actual STREQUAL expected)
  return()
endif()

file(WRITE ${ACTUAL} "${actual}")
# The longest common beginning, by halving.
string(LENGTH "${actual}" actual_length)
string(LENGTH "${expected}" expected_length)
set(low 0)
set(high ${actual_length})
if(expected_length LESS high)
  set(high ${expected_length})
endif()
while(low LESS high)
  math(EXPR mid "(${low} + ${high} + 1) / 2")
  string(SUBSTRING "${actual}" 0 ${mid} a)
  string(SUBSTRING "${expected}" 0 ${mid} b)
  if(a STREQUAL b)
    set(low ${mid})
  else()
    math(EXPR high "${mid} - 1")
  endif()
endwhile()
string(SUBSTRING "${actual}" 0 ${low} same)
string(REGEX MATCHALL "\n" newlines "${same}")
list(LENGTH newlines line)
math(EXPR line "${line} + 1")
math(EXPR from "${low} - 60")
if(from LESS 0)
  set(from 0)
endif()
string(SUBSTRING "${expected}" ${from} 160 expected_part)
string(SUBSTRING "${actual}" ${from} 160 actual_part)
math(EXPR byte "${low} + 1")
message(FATAL_ERROR "${SCRIPT}: the state lines differ from ${GOLDEN} from line ${line} "
                    "(byte ${byte}); the whole output is in ${ACTUAL}\n"
                    "expected: ...${expected_part}...\n"
                    "printed:  ...${actual_part}...\n"
                    "If the change is meant, write the golden files again with "
                    "tools/write_golden.sh (a native build) and read their difference.")
