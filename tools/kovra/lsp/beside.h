#ifndef KOVRA_TOOL_LSP_BESIDE_H
#define KOVRA_TOOL_LSP_BESIDE_H

// A cases file and the defaults file it tests: the .tbl beside it with the same name
// (defaults.cases tests defaults.tbl).

#include <memory>
#include <string>

#include "session.h"

namespace kovra_tool::lsp {

// Whether the document is a cases file of a folder on disk.
bool IsCasesFile(const OpenDocument& open);
// The defaults file beside a cases file: its path, and its URI from the cases file's.
std::string DefaultsPathOf(const OpenDocument& cases);
std::string DefaultsUriOf(const std::string& casesUri);
// The cases file beside a defaults file (a .tbl): its path and URI; "" for another file.
std::string CasesPathOf(const std::string& defaultsPath);
std::string CasesUriOf(const std::string& defaultsUri);

// A document the server knows of: the client's open one, else the file on disk.
struct KnownDocument {
    std::string uri;
    const Document* document = nullptr;  // null when the client has none open and no file is there
    std::unique_ptr<Document> read;      // the file as read from disk
};

// The document open at uri, else the file at path (8-bit text read as Windows-1252).
KnownDocument FindKnown(const Session& session, const std::string& uri, const std::string& path);

}  // namespace kovra_tool::lsp

#endif
