// kovra lsp: the language server, over standard input and output.

#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "lsp/message_reader.h"
#include "lsp/server.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace kovra_tool {

namespace {

// Reads what standard input has, waiting only while it has nothing: a client sends a
// message and waits for the reply, so the read must not wait for a full buffer as
// fread does. 0 at the end of the input or on an error.
std::size_t ReadAvailable(char* buffer, std::size_t size)
{
    const unsigned int chunk = static_cast<unsigned int>(std::min<std::size_t>(size, 1 << 20));
#ifdef _WIN32
    const int got = _read(0, buffer, chunk);
#else
    ssize_t got = 0;
    do {
        got = read(0, buffer, chunk);
    } while (got < 0 && errno == EINTR);
#endif
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

int RunLsp(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kLspCommand, args, {"--stdio"}, parsed)) {
        return kExitUsage;
    }
    if (!parsed.positional.empty()) {
        return UsageError(kLspCommand, "takes no files: the client opens them");
    }
#ifdef _WIN32
    // Content-Length counts bytes: text mode would add CRs and stop at a Ctrl-Z.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    lsp::MessageReader reader(ReadAvailable);
    lsp::Server server([](const nlohmann::json& message) {
        const std::string framed = lsp::FrameMessage(message);
        std::fwrite(framed.data(), 1, framed.size(), stdout);
        std::fflush(stdout);
    });
    std::string body;
    while (!server.Exited()) {
        const lsp::MessageReader::Result result = reader.Next(body);
        if (result == lsp::MessageReader::Result::End) {
            break;
        }
        if (result == lsp::MessageReader::Result::Dropped) {
            server.Dropped();
        } else {
            server.Handle(body);
        }
        if (!reader.HasBuffered()) {
            server.Idle();
        }
    }
    return server.ExitStatus();
}

}  // namespace

const Command kLspCommand = {
    "lsp",
    "kovra lsp [--stdio]",
    "Runs a language server for editors on standard input and output (the language\n"
    "server protocol 3.17): the findings of kovra check as you type, their fixes and\n"
    "fix all as check --fix makes them, an ignore comment for a row, kovra fmt as\n"
    "formatting, an outline, hover and semantic tokens in conditions, go to a\n"
    "category's table, and in a cases file the rule each case hits (the defaults file\n"
    "is the .tbl beside it with the same name). An editor starts it; editors/README.md\n"
    "sets up VS Code, Neovim and other editors.\n\n"
    "  --stdio  accepted for clients that pass it; standard input and output are\n"
    "           the only channel.\n\n"
    "Exit status: 0 after the client's shutdown and exit, 1 when the input ends without them.\n",
    RunLsp,
};

}  // namespace kovra_tool
