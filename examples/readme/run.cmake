# Runs one of the README's examples in examples/, where it opens defaults.tbl, and
# checks that it prints the drawing of a 4 in gate valve and that the README shows the
# example's source exactly as it is (indented as a code block).
#
# -DCOMMAND=a|b|c (the program, after an emulator if any) -DEXAMPLE=source file -DSOURCE_DIR=

cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" command "${COMMAND}")
list(REMOVE_ITEM command "")
execute_process(COMMAND ${command} WORKING_DIRECTORY ${SOURCE_DIR}/examples
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed)
string(REPLACE "\r\n" "\n" output "${output}")
if(failed OR NOT output STREQUAL "valve-gate-small.dwg\n")
  message(FATAL_ERROR "${EXAMPLE} ended with ${failed} and printed '${output}${errors}', not valve-gate-small.dwg")
endif()

file(READ ${EXAMPLE} source)
file(READ ${SOURCE_DIR}/README.md readme)
string(REGEX REPLACE "\n$" "" source "${source}")
string(REGEX REPLACE "\n([^\n])" "\n    \\1" block "    ${source}")
string(FIND "${readme}" "${block}\n" found)
if(found EQUAL -1)
  message(FATAL_ERROR "README.md does not show ${EXAMPLE} as it is, indented by four spaces:\n${block}")
endif()
