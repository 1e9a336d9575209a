# The language server's sources, and the JSON library it alone uses: Debian's
# nlohmann-json3-dev, header-only. The library and the rest of the tool stay free of it.
set(KOVRA_LSP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/message_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_sync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diagnostics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/beside.cpp
  ${CMAKE_CURRENT_LIST_DIR}/symbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inlay_hints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/definition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/semantic_tokens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/format_document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rename.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_lsp.cpp
)

# The headers are found on the build machine even when cross-building: only their own
# folder is put on the include path (through a link), never the rest of /usr/include.
find_path(KOVRA_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
  DOC "The folder holding nlohmann/json.hpp (Debian: nlohmann-json3-dev)")
if(NOT KOVRA_NLOHMANN_JSON_DIR)
  message(FATAL_ERROR "kovra lsp needs nlohmann/json.hpp: apt-get install -y nlohmann-json3-dev")
endif()
set(KOVRA_JSON_INCLUDE_DIR ${PROJECT_BINARY_DIR}/json-include)
if(NOT EXISTS ${KOVRA_JSON_INCLUDE_DIR}/nlohmann)
  file(MAKE_DIRECTORY ${KOVRA_JSON_INCLUDE_DIR})
  file(CREATE_LINK ${KOVRA_NLOHMANN_JSON_DIR}/nlohmann ${KOVRA_JSON_INCLUDE_DIR}/nlohmann SYMBOLIC)
endif()

# Puts the JSON headers on a target's include path, as a system folder (its warnings are not ours).
function(kovra_use_json target)
  target_include_directories(${target} SYSTEM PRIVATE ${PROJECT_BINARY_DIR}/json-include)
  # Every conversion is spelled out with get<T>(), which throws on a wrong type; the
  # server answers that as bad params, per message.
  target_compile_definitions(${target} PRIVATE JSON_USE_IMPLICIT_CONVERSIONS=0)
endfunction()
