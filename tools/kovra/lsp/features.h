#ifndef KOVRA_TOOL_LSP_FEATURES_H
#define KOVRA_TOOL_LSP_FEATURES_H

// The messages the server answers beyond its lifecycle, one file each. A request
// handler gives the result or throws a RequestError (or a JSON error, read as bad params).

#include <nlohmann/json.hpp>

#include "session.h"

namespace kovra_tool::lsp {

// textDocument/didOpen, didChange, didClose (text_sync.cpp).
void DidOpen(Session& session, const nlohmann::json& params);
void DidChange(Session& session, const nlohmann::json& params);
void DidClose(Session& session, const nlohmann::json& params);

// The params of textDocument/publishDiagnostics for a document (diagnostics.cpp).
nlohmann::json PublishedDiagnostics(const Session& session, const std::string& uri, OpenDocument& open);
// What kovra check finds in the document, checked once per change.
const FileReport& Checked(OpenDocument& open);
// A finding as a diagnostic, and the range it covers.
nlohmann::json FindingDiagnostic(const Session& session, const Document& document, const FileReport& report,
                                 const Finding& finding);
nlohmann::json FindingRange(const Session& session, const Document& document, const FileReport& report,
                            const Finding& finding);

// textDocument/documentSymbol: tables, and their rules or tree rows (symbols.cpp).
nlohmann::json DocumentSymbols(Session& session, const nlohmann::json& params);

// textDocument/hover on a condition: an operator, a parameter, the grouping (hover.cpp).
nlohmann::json Hover(Session& session, const nlohmann::json& params);

// textDocument/inlayHint in a cases file: the rule each case hits (inlay_hints.cpp).
nlohmann::json InlayHints(Session& session, const nlohmann::json& params);

// textDocument/definition: a category's table, a case's component (definition.cpp).
nlohmann::json Definition(Session& session, const nlohmann::json& params);

// textDocument/semanticTokens/full for conditions, and its legend (semantic_tokens.cpp).
nlohmann::json SemanticTokens(Session& session, const nlohmann::json& params);
nlohmann::json SemanticTokenLegend();

// textDocument/formatting: kovra fmt on the whole document (format_document.cpp).
nlohmann::json FormatDocument(Session& session, const nlohmann::json& params);

// textDocument/codeAction: fixes, fix all, ignore comments (code_actions.cpp).
nlohmann::json CodeActions(Session& session, const nlohmann::json& params);

// textDocument/references and rename of a parameter in its component's rules (rename.cpp).
nlohmann::json References(Session& session, const nlohmann::json& params);
nlohmann::json Rename(Session& session, const nlohmann::json& params);

}  // namespace kovra_tool::lsp

#endif
