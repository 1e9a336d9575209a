# The manual page names every command that `kovra --help` lists, in its synopsis and in
# its description, and no other.
#
# -DTOOL=the kovra program -DMANUAL=kovra.1

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "\n  kovra [a-z]+" listed "${help}")
list(TRANSFORM listed REPLACE "\n  kovra " "")

file(READ ${MANUAL} manual)
string(REGEX MATCHALL "\n\\.B kovra [a-z]+" synopsis "${manual}")
list(TRANSFORM synopsis REPLACE "\n\\.B kovra " "")
string(REGEX MATCHALL "\n\\.TP\n\\.B [a-z]+" described "${manual}")
list(TRANSFORM described REPLACE "\n\\.TP\n\\.B " "")

foreach(section synopsis described)
  if(NOT "${${section}}" STREQUAL "${listed}")
    message(FATAL_ERROR "the manual page's ${section} has the commands '${${section}}', kovra --help '${listed}'")
  endif()
endforeach()
