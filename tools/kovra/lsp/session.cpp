/*
 * Finds the open document a message names, converts positions between JSON and Position, reduces a
 * new text to one edit, and decodes file URIs. Handlers call these on the Session that the server
 * passes them. Bad params surface as a RequestError or as an exception of the JSON library, and
 * Server::Dispatch catches both.
 */
#include "session.h"

namespace kovra_tool::lsp {

namespace {

// Gives -1 for a character that is not a hex digit, which PathOfUri uses to tell a real escape
// from a plain percent sign.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A line or character number: an unsigned integer of JSON.
std::size_t Unsigned(const nlohmann::json& value)
{
    // The JSON parser stores 3 as unsigned, but -1 as signed and 3.0 as a float, so both of those
    // are refused.
    if (!value.is_number_unsigned()) {
        throw RequestError{kInvalidParams, "a position holds numbers from 0 up"};
    }
    return value.get<std::size_t>();
}

}  // namespace

OpenDocument& Session::Named(const nlohmann::json& params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const auto found = documents.find(uri);
    if (found == documents.end()) {
        throw RequestError{kInvalidParams, "the document is not open: " + uri};
    }
    // The reference points into the map and holds until the document is closed.
    return found->second;
}

nlohmann::json Session::ToJson(const Position& position) const
{
    return {{"line", position.line}, {"character", position.character}};
}

Position Session::FromJson(const nlohmann::json& position) const
{
    return Position{Unsigned(position.at("line")), Unsigned(position.at("character"))};
}

nlohmann::json Session::Range(const Position& start, const Position& end) const
{
    return {{"start", ToJson(start)}, {"end", ToJson(end)}};
}

nlohmann::json Session::EditTo(const Document& document, const std::string& text) const
{
    const std::string& old = document.Text();
    std::size_t begin = 0;
    while (begin < old.size() && begin < text.size() && old[begin] == text[begin]) {
        ++begin;
    }
    // Limited to what lies after begin, so the shared start and end cannot overlap: from "aa" to
    // "aaa" the start takes both letters, the end none, and the edit inserts one "a".
    std::size_t end = 0;
    while (end < old.size() - begin && end < text.size() - begin &&
           old[old.size() - 1 - end] == text[text.size() - 1 - end]) {
        ++end;
    }
    // Whole characters and whole line ends only: never half of a CR LF or of a UTF-8 sequence.
    const auto splits = [&old](std::size_t at) {
        // If C3 A9 becomes C3 A8, the shared start ends after C3; stepping back puts the whole
        // character in the edit.
        return at > 0 && at < old.size() && ((old[at] & 0xC0) == 0x80 || (old[at - 1] == '\r' && old[at] == '\n'));
    };
    while (splits(begin)) {
        --begin;
    }
    while (end > 0 && splits(old.size() - end)) {
        --end;
    }
    // From "ab c" to "ab  c", begin is 3 and end is 1: an empty range at 3 with one space as the
    // new text. Equal texts give an empty range and empty text.
    return {{"range", Range(document.At(begin, units), document.At(old.size() - end, units))},
            {"newText", text.substr(begin, text.size() - end - begin)}};
}

std::string PathOfUri(const std::string& uri)
{
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) {
        return "";
    }
    std::string path;
    for (std::size_t i = scheme.size(); i < uri.size(); ++i) {
        // An escape needs two more characters: %20 gives 2 * 16 + 0 = 32, a space. A malformed one
        // such as %zz is copied as it stands.
        const int high = i + 2 < uri.size() && uri[i] == '%' ? HexValue(uri[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(uri[i + 2]) : -1;
        if (low >= 0) {
            path += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            path += uri[i];
        }
    }
    if (path.find('\0') != std::string::npos || path.empty() || path[0] != '/') {
        return "";  // a host name or a NUL byte: not a file of this machine
    }
#ifdef _WIN32
    // file:///C:/folder names C:/folder.
    if (path.size() >= 3 && path[2] == ':') {
        path.erase(0, 1);
    }
#endif
    return path;
}

}  // namespace kovra_tool::lsp
