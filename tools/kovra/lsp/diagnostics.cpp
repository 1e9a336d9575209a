#include "lsp/features.h"
namespace kovra_tool::lsp {
nlohmann::json PublishedDiagnostics(const Session&, const std::string& uri, const OpenDocument& open)
{ return {{"uri", uri}, {"version", open.version}, {"diagnostics", nlohmann::json::array()}}; }
}
