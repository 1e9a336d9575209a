#include "platform/text_file.h"

#if defined(_WIN32)

#include <io.h>
#include <share.h>

#include <cstdio>
#include <cstring>

namespace kovra::platform {
namespace {

const char* ModeText(OpenMode mode)
{
    switch (mode) {
    case OpenMode::Read:
        return "rt";
    case OpenMode::Update:
        return "r+t";
    case OpenMode::Create:
        return "w+t";
    }
    return "rt";
}

int ShareFlag(Share share)
{
    return share == Share::DenyWrite ? _SH_DENYWR : _SH_DENYNO;
}

// The C runtime's own text-mode stream: it turns CR LF into LF when reading, ends the
// file at a Ctrl-Z and writes LF as CR LF, and the share check of _fsopen comes before
// "w+t" cuts the file.
class CrtTextFile final : public TextFile {
public:
    explicit CrtTextFile(std::FILE* stream) : m_stream(stream) {}
    ~CrtTextFile() override { std::fclose(m_stream); }

    ReadResult ReadRawLine(TextLine& line) override
    {
        // fgets tells only where its text ends, not how much it read: the buffer is
        // filled with LF first, so the last NUL in it is the one fgets wrote after the
        // characters it read, NUL bytes among them.
        std::memset(m_line, '\n', sizeof m_line);
        if (!std::fgets(m_line, sizeof m_line, m_stream))
            return std::ferror(m_stream) ? ReadResult::Error : ReadResult::End;
        std::size_t length = sizeof m_line - 1;
        while (m_line[length] != '\0')
            --length;
        line.lineEnd = length > 0 && m_line[length - 1] == '\n';
        line.text = std::string_view(m_line, line.lineEnd ? length - 1 : length);
        return ReadResult::Line;
    }

    bool Empty() override
    {
        std::rewind(m_stream);
        // Nothing is written unless the old content is gone: a read-only stream fails
        // here and keeps its file as it was.
        return _chsize(_fileno(m_stream), 0) == 0;
    }

    bool Append(std::string_view text) override
    {
        return std::fwrite(text.data(), 1, text.size(), m_stream) == text.size();
    }

    bool Flush() override { return std::fflush(m_stream) == 0; }

private:
    std::FILE* m_stream;
    char m_line[kMaxLineLength + 1];
};

}  // namespace

bool FileExists(const char* path)
{
    return path && _access(path, 0) == 0;
}

std::unique_ptr<TextFile> TextFile::Open(const char* path, OpenMode mode, Share share)
{
    if (!path)
        return nullptr;
    std::FILE* stream = _fsopen(path, ModeText(mode), ShareFlag(share));
    if (!stream)
        return nullptr;
    // Closed again when memory runs out, so no stream and no share is left behind.
    try {
        return std::make_unique<CrtTextFile>(stream);
    } catch (...) {
        std::fclose(stream);
        throw;
    }
}

}  // namespace kovra::platform

#endif
