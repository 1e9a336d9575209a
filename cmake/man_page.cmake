# Writes the manual page kovra(1) as `kovra help --man` prints it, from the help of
# every command and check, and beside it the page gzip'd as the packages install it.
# Run as cmake -DKOVRA=<program> -DOUT=<file> [-DGZIP=<gzip>] -P man_page.cmake
execute_process(COMMAND ${KOVRA} help --man OUTPUT_FILE ${OUT} COMMAND_ERROR_IS_FATAL ANY)
if(GZIP)
  execute_process(COMMAND ${GZIP} -9nf -k ${OUT} COMMAND_ERROR_IS_FATAL ANY)
endif()
