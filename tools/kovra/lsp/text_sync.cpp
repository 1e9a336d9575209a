// Keeping the documents as the client edits them: whole on open, by ranges on change.

#include <filesystem>
#include <system_error>

#include "features.h"
#include "native_path.h"
#include "source_lines.h"
#include "utf8_text.h"

namespace kovra_tool::lsp {

void DidOpen(Session& session, const nlohmann::json& params)
{
    const nlohmann::json& item = params.at("textDocument");
    const std::string uri = item.at("uri").get<std::string>();
    const std::string path = PathOfUri(uri);
    // The client decoded the file; it keeps one byte per character when its bytes on
    // disk are not UTF-8, so findings are placed on those bytes as the library reads them.
    // Only a regular file is read: a pipe or a device could hold the server forever.
    std::error_code error;
    std::string onDisk;
    const bool singleByte = !path.empty() && std::filesystem::is_regular_file(PathOfName(path), error) &&
                            ReadWholeFile(path, onDisk) && !IsUtf8(onDisk);
    OpenDocument open{Document(item.at("text").get<std::string>(), singleByte), path,
                      item.at("version").get<long long>(), false, nullptr};
    session.documents.insert_or_assign(uri, std::move(open));
    session.changed.push_back(uri);
}

void DidChange(Session& session, const nlohmann::json& params)
{
    OpenDocument& open = session.Named(params);
    for (const nlohmann::json& change : params.at("contentChanges")) {
        const std::string& text = change.at("text").get_ref<const std::string&>();
        if (!change.contains("range")) {
            open.document.Replace(0, open.document.Text().size(), text);
            continue;
        }
        const nlohmann::json& range = change.at("range");
        const std::size_t begin = open.document.Offset(session.FromJson(range.at("start")), session.units);
        const std::size_t end = open.document.Offset(session.FromJson(range.at("end")), session.units);
        open.document.Replace(begin, end, text);
    }
    open.version = params.at("textDocument").at("version").get<long long>();
    if (open.diagnosed) {
        session.changed.push_back(params.at("textDocument").at("uri").get<std::string>());
    }
    open.diagnosed = false;
    open.checked.reset();
}

void DidClose(Session& session, const nlohmann::json& params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    if (session.documents.erase(uri) > 0) {
        session.notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", nlohmann::json::array()}});
    }
}

}  // namespace kovra_tool::lsp
