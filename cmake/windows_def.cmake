# Writes the module-definition file of kovra.dll: every function the C interface
# declares, which is what MSVC, Delphi and .NET hosts link against by name.
#   cmake -DHEADER=<kovra/kovra_c.h> -DOUTPUT=<kovra.def> -P windows_def.cmake
file(STRINGS ${HEADER} declarations REGEX "^KOVRA_API .* KOVRA_CALL kovra_[a-z0-9_]+\\(")
set(text "LIBRARY kovra.dll\nEXPORTS\n")
foreach(declaration IN LISTS declarations)
  string(REGEX MATCH "KOVRA_CALL (kovra_[a-z0-9_]+)\\(" name "${declaration}")
  string(APPEND text "    ${CMAKE_MATCH_1}\n")
endforeach()
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
