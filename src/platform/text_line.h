#ifndef KOVRA_PLATFORM_TEXT_LINE_H
#define KOVRA_PLATFORM_TEXT_LINE_H

// How a Windows text-mode stream cuts raw bytes into the lines fgets gives into a
// 1000-byte buffer: CR LF read as one LF, at most 999 characters (the LF included when
// it fits), a Ctrl-Z byte ending the text. The one place this is decided for bytes
// that do not come through the C runtime's own stream.

#include <cstddef>
#include <string_view>

#include "platform/text_file.h"

namespace kovra::platform {

// Bytes a line can need to be decided: 998 characters, then CR LF.
constexpr std::size_t kTextLineLookahead = kMaxLineLength + 1;

// Takes the next line off the front of bytes, which holds either everything left to
// read or at least kTextLineLookahead bytes. False, with bytes left as they are, when
// nothing is left or a Ctrl-Z stands first: the text has ended.
bool TakeTextLine(std::string_view& bytes, TextLine& line);

}  // namespace kovra::platform

#endif
