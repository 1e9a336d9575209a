# Runs the example host on the checked-in defaults and library files in a fresh
# folder, then compares what it prints and the library file it saves with the
# expected results, byte for byte.
#
# -DHOST=program -DEMULATOR=a|b|c (may be empty) -DDATA_DIR=this folder -DWORK_DIR=scratch

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${DATA_DIR}/defaults.tbl ${DATA_DIR}/library.tbl DESTINATION ${WORK_DIR})

string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(
  COMMAND ${emulator} ${HOST} defaults.tbl library.tbl saved.tbl PUMP
    "Type=\"Centrifugal\", Flow=250"
    "Type=\"Centrifugal\"; Flow=40"
    "Flow=500"
  WORKING_DIRECTORY ${WORK_DIR}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)

# Windows writes its console output in text mode.
string(REPLACE "\r\n" "\n" output "${output}")
message("${output}${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the host ended with ${result}")
endif()

file(READ ${DATA_DIR}/expected-output.txt expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the host printed other than expected-output.txt:\n${expected}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/saved.tbl ${DATA_DIR}/expected-saved.tbl
  RESULT_VARIABLE different)
if(different)
  file(READ ${WORK_DIR}/saved.tbl saved HEX)
  message(FATAL_ERROR "saved.tbl differs from expected-saved.tbl; its bytes:\n${saved}")
endif()
