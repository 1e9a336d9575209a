// Windows text-mode streams with share flags, built on POSIX descriptors.
//
// Share flags are emulated with open-file-description locks, which conflict between
// two opens inside one process as well as between processes. Every open takes shared
// locks on two bytes far past any real file size: one while it can write, one while it
// denies writing. Then it asks whether an exclusive lock on the opposite byte could be
// placed, which fails exactly when another open holds it. Taking one's own lock before
// testing means two racing opens may both fail but never both succeed.

#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text_line.h"

namespace kovra::platform {
namespace {

constexpr off_t kCanWriteByte = std::numeric_limits<off_t>::max() - 1;
constexpr off_t kDeniesWriteByte = std::numeric_limits<off_t>::max() - 2;
constexpr std::size_t kReadBlockSize = 64 * 1024;
constexpr std::size_t kWriteBlockSize = 16 * 1024;

struct flock ByteLock(short type, off_t byte)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}

bool HoldSharedByte(int fd, off_t byte)
{
    struct flock lock = ByteLock(F_RDLCK, byte);
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether another open description holds the byte.
bool HeldByOthers(int fd, off_t byte, bool& held)
{
    struct flock lock = ByteLock(F_WRLCK, byte);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        return false;
    }
    held = lock.l_type != F_UNLCK;
    return true;
}

// Takes this open's share locks; false when another open conflicts or locks fail.
bool ClaimShare(int fd, bool canWrite, bool deniesWrite)
{
    if (canWrite && !HoldSharedByte(fd, kCanWriteByte)) {
        return false;
    }
    if (deniesWrite && !HoldSharedByte(fd, kDeniesWriteByte)) {
        return false;
    }
    bool held = false;
    if (canWrite && (!HeldByOthers(fd, kDeniesWriteByte, held) || held)) {
        return false;
    }
    if (deniesWrite && (!HeldByOthers(fd, kCanWriteByte, held) || held)) {
        return false;
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

class PosixTextFile final : public TextFile {
public:
    PosixTextFile(int fd, bool writable) : m_fd(fd), m_writable(writable) {}
    ~PosixTextFile() override { close(m_fd); }

    ReadResult ReadRawLine(TextLine& line) override
    {
        if (m_end - m_begin < kTextLineLookahead && !m_atEnd && !Refill()) {
            return ReadResult::Error;
        }
        std::string_view rest(m_buffer.data() + m_begin, m_end - m_begin);
        if (!TakeTextLine(rest, line)) {
            m_begin = m_end;
            m_atEnd = true;
            return ReadResult::End;
        }
        m_begin = m_end - rest.size();
        return ReadResult::Line;
    }

    bool Empty() override
    {
        if (!m_writable) {
            return false;
        }
        m_begin = m_end = 0;
        m_atEnd = false;
        return lseek(m_fd, 0, SEEK_SET) >= 0 && ftruncate(m_fd, 0) == 0;
    }

    bool Append(std::string_view text) override
    {
        if (!m_writable) {
            return false;
        }
        // Translated a block at a time, so no second copy of a large text is made.
        char out[2 * kWriteBlockSize];
        while (!text.empty()) {
            const std::size_t take = std::min(text.size(), kWriteBlockSize);
            std::size_t used = 0;
            for (char c : text.substr(0, take)) {
                if (c == '\n') {
                    out[used++] = '\r';
                }
                out[used++] = c;
            }
            if (!WriteAll(m_fd, out, used)) {
                return false;
            }
            text.remove_prefix(take);
        }
        return true;
    }

    // Every Append went straight to the descriptor.
    bool Flush() override { return m_writable; }

private:
    // Moves the unread bytes to the front and reads until the buffer is full or the
    // file ends, so that a whole line can be decided from the buffer. False when a
    // read fails.
    bool Refill()
    {
        m_buffer.resize(kReadBlockSize);
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
        while (m_end < m_buffer.size()) {
            const ssize_t got = read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return false;
            }
            if (got == 0) {
                m_atEnd = true;
                break;
            }
            m_end += static_cast<std::size_t>(got);
        }
        return true;
    }

    int m_fd;
    bool m_writable;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
};

}  // namespace

bool FileExists(const char* path)
{
    return path && access(path, F_OK) == 0;
}

std::unique_ptr<TextFile> TextFile::Open(const char* path, OpenMode mode, Share share)
{
    if (!path) {
        return nullptr;
    }
    const bool canWrite = mode != OpenMode::Read;
    int flags = (canWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (mode == OpenMode::Create) {
        flags |= O_CREAT;
    }
    // Not truncated here: the share check comes first, so a refused Create keeps the file.
    const int fd = open(path, flags, 0666);
    if (fd < 0) {
        return nullptr;
    }
    // Only regular files: a directory cannot be opened on Windows, and a pipe or a
    // device could block or never end.
    struct stat info {};
    const bool usable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 &&
                        ClaimShare(fd, canWrite, share == Share::DenyWrite) &&
                        (mode != OpenMode::Create || ftruncate(fd, 0) == 0);
    if (!usable) {
        close(fd);
        return nullptr;
    }
    // Closed again when memory runs out, so no descriptor and no share lock is left behind.
    try {
        return std::make_unique<PosixTextFile>(fd, canWrite);
    } catch (...) {
        close(fd);
        throw;
    }
}

}  // namespace kovra::platform
