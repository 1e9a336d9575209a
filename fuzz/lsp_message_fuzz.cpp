// The language server's message reader: the input is what a client sends, delivered
// in pieces whose sizes the first bytes choose. Every message is parsed as JSON; the
// reader must never wait for input after saying a message is buffered.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "lsp/message_reader.h"

namespace {

using kovra::fuzz::Check;
using kovra_tool::lsp::MessageReader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t at = std::min<std::size_t>(1, size);
    bool promised = false;  // the reader said a message is buffered
    MessageReader reader([&](char* buffer, std::size_t room) {
        Check(!promised, "the reader waited for input after saying a message is buffered");
        const std::size_t count = std::min({piece, room, input.size() - at});
        std::copy_n(input.data() + at, count, buffer);
        at += count;
        return count;
    });
    std::string body;
    for (;;) {
        const MessageReader::Result result = reader.Next(body);
        promised = false;
        if (result == MessageReader::Result::End) {
            break;
        }
        Check(body.size() <= kovra_tool::lsp::kMaxBodyBytes, "a body over the bound");
        Check(result == MessageReader::Result::Message || body.empty(), "a dropped message with a body");
        nlohmann::json message;
        if (kovra_tool::lsp::ParseJson(body, message)) {
            (void)kovra_tool::lsp::FrameMessage(message);
        }
        promised = reader.HasBuffered();
    }
    return 0;
}
