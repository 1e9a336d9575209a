#include "json_text.h"

#include <cstdio>

namespace kovra_tool {

std::string JsonString(const std::string& text, bool utf8)
{
    std::string out = "\"";
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F || (c > 0x7F && !utf8)) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string JsonString(const char* text, bool utf8)
{
    // Null must be caught before a std::string is built from it; it becomes the bare word null,
    // without quotes.
    return text ? JsonString(std::string(text), utf8) : "null";
}

}  // namespace kovra_tool
