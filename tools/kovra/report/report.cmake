# kovra report's sources, and its pages' style sheet and scripts, which are compiled
# into the tool: every file listed in KOVRA_REPORT_ASSETS is embedded byte for byte.
set(KOVRA_REPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/html_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/site_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decision_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaps_overlaps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/component_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/index_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulator_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../cmd_report.cpp
)
set(KOVRA_REPORT_ASSETS report.css report.js simulate.js)

# Adds the sources and the table of the embedded assets to a target.
function(kovra_add_report target)
  set(dir ${PROJECT_SOURCE_DIR}/tools/kovra/report/assets)
  set(out ${PROJECT_BINARY_DIR}/tools/kovra/report_assets.cpp)
  set(inputs "")
  foreach(name IN LISTS KOVRA_REPORT_ASSETS)
    list(APPEND inputs ${dir}/${name})
  endforeach()
  string(REPLACE ";" "|" names "${KOVRA_REPORT_ASSETS}")
  if(NOT TARGET kovra_report_assets)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DDIR=${dir} -DNAMES=${names}
              -P ${PROJECT_SOURCE_DIR}/tools/kovra/report/embed_assets.cmake
      DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/tools/kovra/report/embed_assets.cmake VERBATIM)
    add_custom_target(kovra_report_assets DEPENDS ${out})
  endif()
  target_sources(${target} PRIVATE ${KOVRA_REPORT_SOURCES} ${out})
  add_dependencies(${target} kovra_report_assets)
endfunction()
