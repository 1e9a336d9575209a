# Lists the symbols the library exports (the DLL's export table, or the shared object's
# defined dynamic symbols), demangles them and fails on any that the export headers do
# not declare, and on any exported class or function that is missing.
#
# -DLIBRARY=kovra.dll|libkovra.so -DWINDOWS=bool -DLISTER=objdump|nm -DCXXFILT=c++filt
# -DSCRATCH=file for the raw names

cmake_minimum_required(VERSION 3.25)

set(classes
  CzoTable CzoTableFile CzoConditionTreeNode CzoCondition
  CKovraComponentItem CKovraComponent CKovraDefault CKovraTreeNode CKovraTree)
set(functions IsOperator IsOperatorOfClass)

if(WINDOWS)
  execute_process(COMMAND ${LISTER} -p ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${LISTER} -p ${LIBRARY} failed")
  endif()
  # The names stand in the "[Ordinal/Name Pointer] Table" up to the next empty line.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${listing}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${table}")
  set(names "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
    string(APPEND names "${name}\n")
  endforeach()
  # Linker symbols that a Windows DLL has none of.
  set(linker_symbols "")
else()
  execute_process(COMMAND ${LISTER} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${LISTER} -D --defined-only ${LIBRARY} failed")
  endif()
  # "address type name", one line each.
  string(REGEX REPLACE "(^|\n)[0-9a-fA-F]* *[A-Za-z] ([^\n]+)" "\\1\\2" names "${listing}")
  set(linker_symbols _init _fini _edata _end __bss_start)
endif()

file(WRITE ${SCRATCH} "${names}")
execute_process(COMMAND ${CXXFILT} INPUT_FILE ${SCRATCH}
  OUTPUT_VARIABLE demangled RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${CXXFILT} failed")
endif()
string(REPLACE "\n" ";" symbols "${demangled}")
list(REMOVE_ITEM symbols "")

list(JOIN classes "|" class_alternatives)
list(JOIN functions "|" function_alternatives)
# A member is Class::name(...) with no further scope inside the name, so that members
# of a nested class (Class::Impl::...) do not pass.
set(member "^(${class_alternatives})::[^:(]+\\(")
set(class_data "^(vtable for |typeinfo for |typeinfo name for )(${class_alternatives})$")
set(function "^(${function_alternatives})\\(")

set(unexpected "")
set(seen "")
foreach(symbol IN LISTS symbols)
  if(symbol MATCHES "${member}" OR symbol MATCHES "${function}")
    list(APPEND seen "${CMAKE_MATCH_1}")
  elseif(symbol MATCHES "${class_data}")
    list(APPEND seen "${CMAKE_MATCH_2}")
  elseif(NOT symbol IN_LIST linker_symbols)
    list(APPEND unexpected "${symbol}")
  endif()
endforeach()

set(missing "")
foreach(name IN LISTS classes functions)
  if(NOT name IN_LIST seen)
    list(APPEND missing "${name}")
  endif()
endforeach()

list(LENGTH symbols count)
message(STATUS "${count} symbols exported by ${LIBRARY}")
set(report "")
if(unexpected)
  list(JOIN unexpected "\n  " lines)
  string(APPEND report "exported but not part of the interface:\n  ${lines}\n")
endif()
if(missing)
  list(JOIN missing "\n  " lines)
  string(APPEND report "part of the interface but not exported:\n  ${lines}\n")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
