// Formatting: kovra fmt on the whole document, refused with fmt's reason where it
// would lose content.

#include "features.h"
#include "formatting.h"

namespace kovra_tool::lsp {

nlohmann::json FormatDocument(Session& session, const nlohmann::json& params)
{
    const OpenDocument& open = session.Named(params);
    const Formatted formatted = Format(open.document.Bytes(), LineEnds::Keep);
    if (!formatted.Lossless()) {
        std::string why = formatted.utf16 ? "the file is UTF-16 text, which the library does not read"
                          : !formatted.refusal.empty() ? formatted.refusal
                          : !formatted.losses.empty() ? formatted.losses.front().message
                                                      : formatted.difference;
        throw RequestError{kRequestFailed, "kovra fmt would lose content: " + open.document.TextOfBytes(why)};
    }
    const std::string text = open.document.TextOfBytes(formatted.text);
    nlohmann::json edits = nlohmann::json::array();
    if (text != open.document.Text()) {
        edits.push_back(session.EditTo(open.document, text));
    }
    return edits;
}

}  // namespace kovra_tool::lsp
