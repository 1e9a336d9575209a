#include "platform/text_file.h"

#if defined(_WIN32)

#include <io.h>
#include <share.h>

#include <cstdio>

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

    bool ReadLine(std::string& line) override
    {
        char buffer[kMaxLineLength + 1];
        if (!std::fgets(buffer, sizeof buffer, m_stream))
            return false;
        line.assign(buffer);  // up to the first NUL, as a C string
        return true;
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
