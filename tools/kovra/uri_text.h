#ifndef KOVRA_TOOL_URI_TEXT_H
#define KOVRA_TOOL_URI_TEXT_H

// Paths as the URIs SARIF reports give.

#include <string>

namespace kovra_tool {

// A path as a URI reference: forward slashes, and the characters a URI reserves or
// forbids percent-encoded. Bytes from 0x80 up are encoded too, as UTF-8 or not. A path
// that begins with a drive letter or "/" is a file URI.
std::string UriOf(const std::string& path);

}  // namespace kovra_tool

#endif
