# Writes the page of every check of `kovra check` into docs/checks, as `kovra help
# --markdown CHECK` prints it; SARIF's helpUri links these pages. Run as
#   cmake -DKOVRA=<the kovra program> -DDOCS=<docs/checks> -P cmake/check_pages.cmake
execute_process(COMMAND ${KOVRA} help --checks OUTPUT_VARIABLE names RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${KOVRA} help --checks failed")
endif()
string(REPLACE "\n" ";" names "${names}")
file(GLOB old ${DOCS}/*.md)
if(old)
  file(REMOVE ${old})
endif()
foreach(name IN LISTS names)
  if(name)
    execute_process(COMMAND ${KOVRA} help --markdown ${name} OUTPUT_FILE ${DOCS}/${name}.md)
  endif()
endforeach()
