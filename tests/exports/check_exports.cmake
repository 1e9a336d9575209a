# Lists the symbols the library exports (the DLL's export table, or the shared object's
# defined dynamic symbols), demangles them and fails on any that the export headers do
# not declare, and on any exported class or function that is missing, the functions of
# the C interface included.
#
# -DLIBRARY=kovra.dll|libkovra.so -DWINDOWS=bool -DLISTER=objdump|nm -DCXXFILT=c++filt
# -DSCRATCH=file for the raw names

cmake_minimum_required(VERSION 3.25)

set(classes
  CzoTable CzoTableFile CzoConditionTreeNode CzoCondition
  CKovraComponentItem CKovraComponent CKovraDefault CKovraTreeNode CKovraTree CKovraPickTrace CKovraValues)
set(functions IsOperator IsOperatorOfClass)
# The C interface: plain names, exported as they are.
set(c_functions
  kovra_version kovra_last_error kovra_free
  kovra_table_file_new kovra_table_file_destroy kovra_table_file_open
  kovra_table_file_create kovra_table_file_save kovra_table_file_close
  kovra_table_file_state kovra_table_file_table_count kovra_table_file_table_at
  kovra_table_file_find_table kovra_table_file_add_table kovra_table_file_adopt_table
  kovra_table_file_remove_table kovra_table_file_delete_table
  kovra_table_new kovra_table_destroy kovra_table_name kovra_table_set_name
  kovra_table_row_count kovra_table_col_count kovra_table_field kovra_table_set_field
  kovra_table_add_row kovra_table_add_rows kovra_table_delete_row kovra_table_clear
  kovra_table_row_text kovra_table_sort
  kovra_condition_new kovra_condition_destroy kovra_condition_set_text kovra_condition_text
  kovra_condition_parameter_count kovra_condition_parameter kovra_condition_result
  kovra_condition_test_text
  kovra_registry_new kovra_registry_destroy kovra_registry_open kovra_registry_save
  kovra_registry_path kovra_registry_component_count kovra_registry_component_at
  kovra_registry_find_component kovra_registry_add_component
  kovra_registry_delete_component
  kovra_component_name kovra_component_set_name kovra_component_rule_count
  kovra_component_rule_at kovra_component_insert_rule kovra_component_delete_rule
  kovra_component_delete_matching_rule kovra_component_delete_all_rules
  kovra_component_find_rule kovra_component_matching_rule kovra_component_get_file
  kovra_component_get_condition kovra_component_parameter_count kovra_component_parameter
  kovra_component_is_parameter
  kovra_rule_file kovra_rule_set_file kovra_rule_condition kovra_rule_set_condition
  kovra_rule_data kovra_rule_set_data
  kovra_tree_item_new kovra_tree_item_destroy kovra_tree_item_type kovra_tree_item_set_type
  kovra_tree_item_display_name kovra_tree_item_set_display_name kovra_tree_item_key
  kovra_tree_item_set_key kovra_tree_item_equip_code kovra_tree_item_set_equip_code
  kovra_tree_item_data kovra_tree_item_set_data
  kovra_tree_new kovra_tree_destroy kovra_tree_open kovra_tree_save kovra_tree_root
  kovra_tree_parent kovra_tree_first_child kovra_tree_last_child kovra_tree_next_sibling
  kovra_tree_prev_sibling kovra_tree_get_item kovra_tree_set_item kovra_tree_insert
  kovra_tree_delete kovra_tree_clear
  kovra_result_string kovra_tree_node kovra_tree_node_data kovra_tree_walk kovra_tree_copy_item
  kovra_values_new kovra_values_destroy kovra_values_set_number kovra_values_set_string
  kovra_values_clear kovra_values_text
  kovra_pick_trace_new kovra_pick_trace_destroy kovra_component_trace_pick kovra_pick_trace_pick
  kovra_component_get_file_checked
  kovra_pick_trace_rule_count kovra_pick_trace_rule kovra_pick_trace_rule_cause
  kovra_pick_trace_rule_parameter_count kovra_pick_trace_rule_parameter
  kovra_pick_trace_value_count kovra_pick_trace_value kovra_pick_trace_value_content
  kovra_pick_trace_value_place kovra_pick_trace_assignment_count kovra_pick_trace_assignment
  kovra_parsed_values_new kovra_parsed_values_destroy kovra_parsed_values_set_text kovra_parsed_values_text
  kovra_component_pick_file kovra_component_pick_condition kovra_component_pick_files
  kovra_parsed_values_pick_files kovra_values_set_packed kovra_component_pick_packed
  kovra_component_pick_file_checked)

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
  elseif(symbol IN_LIST c_functions)
    list(APPEND seen "${symbol}")
  elseif(symbol MATCHES "${class_data}")
    list(APPEND seen "${CMAKE_MATCH_2}")
  elseif(NOT symbol IN_LIST linker_symbols)
    list(APPEND unexpected "${symbol}")
  endif()
endforeach()

set(missing "")
foreach(name IN LISTS classes functions c_functions)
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
