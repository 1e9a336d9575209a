#include "uri_text.h"

namespace kovra_tool {

std::string UriOf(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    // A drive letter would read as a scheme: such a path is a file URI, as a path from
    // the root is.
    std::string uri = path.size() >= 2 && path[1] == ':' ? "file:///" : !path.empty() && path[0] == '/' ? "file://" : "";
    for (const char ch : path) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (ch == '\\') {
            uri += '/';
        } else if (c <= 0x20 || c >= 0x7F || std::string("%#?\"<>[]^`{|}").find(ch) != std::string::npos) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += ch;
        }
    }
    return uri;
}

}  // namespace kovra_tool
