/*
 * Turns raw table text into forms that can stand in a UTF-8 page: HTML text, or a JSON string
 * inside a script. Both functions take the file's encoding flag but test the given text again
 * before trusting it. Base64 stands apart and works on plain bytes.
 */
#include "report/html_text.h"

#include "json_text.h"
#include "utf8_text.h"

namespace kovra_tool {

std::string HtmlText(const std::string& text, bool utf8)
{
    // A file said to be UTF-8 is, as a whole; a text cut from it is checked again so
    // that a cut inside a character cannot put a broken sequence into the page.
    const bool asUtf8 = utf8 && IsUtf8(text);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char ch : text) {
        // char may be signed, which would make bytes from 0x80 up negative and let them pass as
        // control characters.
        const unsigned char u = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '\'':
            out += "&#39;";
            continue;
        default:
            break;
        }
        // Line breaks count as control characters here too. The escaped characters never get this
        // far, as their cases continue with the next byte.
        if ((u < 0x20 && ch != '\t') || u == 0x7F) {
            AppendUtf8(out, 0xFFFD);
        } else if (u < 0x80 || asUtf8) {
            out += ch;
        } else {
            // A byte without a character in the code page comes back as 0 and is replaced by
            // U+FFFD.
            const char32_t c = Windows1252Character(u);
            AppendUtf8(out, c != 0 ? c : 0xFFFD);
        }
    }
    return out;
}

std::string ScriptJsonString(const std::string& text, bool utf8)
{
    const std::string json = JsonString(text, utf8 && IsUtf8(text));
    std::string out;
    out.reserve(json.size());
    for (const char ch : json) {
        switch (ch) {
        case '<':
            out += "\\u003c";
            break;
        case '>':
            out += "\\u003e";
            break;
        case '&':
            out += "\\u0026";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

std::string Base64(const std::string& bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four digits of six: "Man" gives 19, 22, 5, 46, hence
        // "TWFu".
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    // One or two bytes are left over; the missing bits are zero and "=" fills the group, so "Ma"
    // gives "TWE=" and "M" gives "TQ==".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += two ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace kovra_tool
