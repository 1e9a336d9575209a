/*
 * Pairs a .cases file with the .tbl of the same name by swapping the ending, on paths and URIs
 * alike, without looking at the disk. FindKnown takes a URI and a path and yields the document
 * behind them. The client's open copy comes first, so unsaved changes count; the disk is tried
 * only when nothing is open at that URI.
 */
#include "beside.h"

#include <filesystem>
#include <system_error>

#include "native_path.h"
#include "source_lines.h"
#include "utf8_text.h"

namespace kovra_tool::lsp {

namespace {

const std::string kCases = ".cases";

const std::string kTable = ".tbl";

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool EndsWithCases(const std::string& text)
{
    return EndsWith(text, kCases);
}

// The name with its .tbl ending replaced by .cases; "" when it has none.
std::string WithCasesEnding(const std::string& name)
{
    return EndsWith(name, kTable) ? name.substr(0, name.size() - kTable.size()) + kCases : "";
}

}  // namespace

bool IsCasesFile(const OpenDocument& open)
{
    return EndsWithCases(open.path);
}

std::string DefaultsPathOf(const OpenDocument& cases)
{
    // Expects a path that IsCasesFile accepts, as the ending is cut without a check:
    // "defaults.cases" loses 6 of its 14 characters and becomes "defaults.tbl".
    return cases.path.substr(0, cases.path.size() - kCases.size()) + ".tbl";
}

std::string DefaultsUriOf(const std::string& casesUri)
{
    return EndsWithCases(casesUri) ? casesUri.substr(0, casesUri.size() - kCases.size()) + ".tbl" : "";
}

std::string CasesPathOf(const std::string& defaultsPath)
{
    return WithCasesEnding(defaultsPath);
}

std::string CasesUriOf(const std::string& defaultsUri)
{
    return WithCasesEnding(defaultsUri);
}

KnownDocument FindKnown(const Session& session, const std::string& uri, const std::string& path)
{
    KnownDocument known;
    known.uri = uri;
    const auto opened = session.documents.find(uri);
    if (opened != session.documents.end()) {
        // Borrowed from the session: valid only while that entry stays in session.documents.
        known.document = &opened->second.document;
        return known;
    }
    std::error_code error;
    std::string onDisk;
    if (path.empty() || !std::filesystem::is_regular_file(PathOfName(path), error) || !ReadWholeFile(path, onDisk)) {
        return known;
    }
    const bool singleByte = !IsUtf8(onDisk);
    known.read = std::make_unique<Document>(singleByte ? FromSingleByte(onDisk) : onDisk, singleByte);
    // The document lives on the heap, so this pointer stays valid when known is moved.
    known.document = known.read.get();
    return known;
}

}  // namespace kovra_tool::lsp
