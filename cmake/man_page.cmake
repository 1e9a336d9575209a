# Writes the manual page kovra(1) as `kovra help --man` prints it, from the help of
# every command and check. Run as cmake -DKOVRA=<program> -DOUT=<file> -P man_page.cmake
execute_process(COMMAND ${KOVRA} help --man OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${KOVRA} help --man failed")
endif()
