// Windows text-mode streams with share flags, built on POSIX descriptors.
//
// Share flags are emulated with open-file-description locks, which conflict between
// two opens inside one process as well as between processes. They sit on the folder
// that holds the file, not on the file itself, because a save puts a new file in the
// old one's place and locks on the old file would be left behind with it. Every file
// name has two bytes there, far past any real size: every open that can write holds a
// shared lock on the first, every open that denies writing one on the second. An open
// is refused when another open holds the opposite byte. Testing and taking happen
// under an exclusive flock of the folder, so two racing opens that exclude each other
// grant exactly one.

#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/byte_hash.h"
#include "platform/io_faults.h"
#include "platform/text_line.h"

namespace kovra::platform {
namespace {

constexpr std::size_t kReadBlockSize = 64 * 1024;
constexpr std::size_t kWriteBlockSize = 16 * 1024;
// Held on a temporary while it is written, so that a cleaner leaves it alone.
constexpr off_t kSavingByte = std::numeric_limits<off_t>::max() - 1;

std::string Reason(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

struct flock ByteLock(short type, off_t byte)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}

bool LockByte(int fd, short type, off_t byte)
{
    struct flock lock = ByteLock(type, byte);
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether another open description holds the byte; false when that cannot be told.
bool HeldByOthers(int fd, off_t byte, bool& held)
{
    struct flock lock = ByteLock(F_WRLCK, byte);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        return false;
    }
    held = lock.l_type != F_UNLCK;
    return true;
}

// The folder's flock, held for the moments in which share locks are tested and taken
// and temporaries are made and cleaned. It is only ever held that briefly, so a gate
// still closed after seconds means that something else holds it: Open() is false then
// rather than waiting forever. Where the file system has no flock the gate stays open.
class FolderGate {
public:
    explicit FolderGate(int dirFd) : m_fd(dirFd)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_fd = -1;
                return;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                m_fd = -1;
                m_open = false;
                return;
            }
            usleep(100);
        }
    }
    ~FolderGate()
    {
        if (m_fd >= 0) {
            flock(m_fd, LOCK_UN);
        }
    }
    FolderGate(const FolderGate&) = delete;
    FolderGate& operator=(const FolderGate&) = delete;

    // False when the gate could not be passed.
    bool Passed() const { return m_open; }

private:
    int m_fd;
    bool m_open = true;
};

// The two lock bytes of a file name in its folder: an FNV-1a hash of the name picks
// a pair in the upper quarter of the offsets, clear of kSavingByte.
off_t ShareBytesOf(const std::string& name)
{
    constexpr std::uint64_t kSlots = std::uint64_t{1} << 59;
    return static_cast<off_t>((std::uint64_t{1} << 62) + (HashBytes(name) % kSlots) * 2);
}

int OpenFolder(const std::string& folder)
{
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The folder and the name in it that a path ends at; a link is followed, so that a
// save replaces the file it points to and not the link. False for a path that names
// no file in a folder.
bool Locate(const char* path, int& dirFd, std::string& name, std::string& failure)
{
    std::string target = path;
    struct stat info {};
    if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = realpath(path, nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const std::size_t slash = target.rfind('/');
    name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    if (name.empty() || name == "." || name == "..") {
        failure = "not a file name";
        return false;
    }
    dirFd = OpenFolder(folder);
    if (dirFd < 0) {
        failure = Reason("cannot open the folder", errno);
        return false;
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const std::size_t allowed = WriteAllowance(size);
        if (allowed == 0) {
            errno = EIO;
            return false;
        }
        const ssize_t written = write(fd, data, allowed);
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

bool IsSaveTempOf(const std::string& entry, const std::string& name)
{
    const std::string prefix = name + kSaveTempMarker;
    return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

class PosixTextFile final : public TextFile {
public:
    PosixTextFile(int dirFd, std::string name, int fd, bool writable, bool deniesWrite)
        : m_dirFd(dirFd), m_name(std::move(name)), m_fd(fd), m_writable(writable),
          m_deniesWrite(deniesWrite)
    {
    }

    ~PosixTextFile() override
    {
        DropTemp();
        if (m_fd >= 0) {
            close(m_fd);
        }
        if (m_dirFd >= 0) {
            close(m_dirFd);
        }
    }

    // Takes this open's share locks unless another open conflicts.
    bool ClaimShare()
    {
        if (!m_writable && !m_deniesWrite) {
            return true;  // an open that neither writes nor denies takes no locks
        }
        const FolderGate gate(m_dirFd);
        if (!gate.Passed()) {
            return false;
        }
        const off_t canWriteByte = ShareBytesOf(m_name);
        const off_t deniesWriteByte = canWriteByte + 1;
        bool held = false;
        if (m_writable && (!HeldByOthers(m_dirFd, deniesWriteByte, held) || held)) {
            return false;
        }
        if (m_deniesWrite && (!HeldByOthers(m_dirFd, canWriteByte, held) || held)) {
            return false;
        }
        return (!m_writable || LockByte(m_dirFd, F_RDLCK, canWriteByte)) &&
               (!m_deniesWrite || LockByte(m_dirFd, F_RDLCK, deniesWriteByte));
    }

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

    bool Begin() override
    {
        if (!m_writable) {
            m_failure = "the file is open for reading only";
            return false;
        }
        DropTemp();
        const FolderGate gate(m_dirFd);
        if (!gate.Passed()) {
            m_failure = "cannot write beside the file: the folder stays locked";
            return false;
        }
        RemoveLeftovers();
        // The new file gets the old one's permissions, or what a new file would get.
        struct stat old {};
        const bool hasOld = fstatat(m_dirFd, m_name.c_str(), &old, 0) == 0;
        std::mt19937_64 random(std::random_device{}() ^
                               static_cast<std::uint64_t>(
                                   std::chrono::steady_clock::now().time_since_epoch().count()));
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100 && m_tempFd < 0; ++attempt) {
            std::string temp = m_name + kSaveTempMarker;
            for (int i = 0; i < 6; ++i) {
                temp += kLetters[random() % (sizeof kLetters - 1)];
            }
            const int fd = openat(m_dirFd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EEXIST) {
                    continue;
                }
                m_failure = Reason("cannot write beside the file", errno);
                return false;
            }
            m_tempFd = fd;
            m_tempName.swap(temp);  // cannot run out of memory with the file made
        }
        if (m_tempFd < 0) {
            m_failure = "cannot write beside the file: no free temporary name";
            return false;
        }
        if (!LockByte(m_tempFd, F_WRLCK, kSavingByte) ||
            (hasOld && fchmod(m_tempFd, old.st_mode & 0777) != 0)) {
            m_failure = Reason("cannot write beside the file", errno);
            DropTemp();
            return false;
        }
        return true;
    }

    bool Append(std::string_view text) override
    {
        if (m_tempFd < 0) {
            m_failure = "no save begun";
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
            if (!WriteAll(m_tempFd, out, used)) {
                m_failure = Reason("cannot write beside the file", errno);
                DropTemp();
                return false;
            }
            text.remove_prefix(take);
        }
        return true;
    }

    bool Commit() override
    {
        if (m_tempFd < 0) {
            m_failure = "no save begun";
            return false;
        }
        if (fsync(m_tempFd) != 0) {
            m_failure = Reason("cannot flush the new content to the disk", errno);
            DropTemp();
            return false;
        }
        if (renameat(m_dirFd, m_tempName.c_str(), m_dirFd, m_name.c_str()) != 0) {
            m_failure = Reason("cannot replace the file", errno);
            DropTemp();
            return false;
        }
        // The open now holds the new file; its save mark goes, it is a plain file now.
        LockByte(m_tempFd, F_UNLCK, kSavingByte);
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = m_tempFd;
        m_tempFd = -1;
        m_tempName.clear();
        m_begin = m_end = 0;
        m_atEnd = true;
        // The rename itself reaches the disk only with the folder.
        if (fsync(m_dirFd) != 0) {
            m_failure = Reason("the file was replaced, but the folder could not be flushed", errno);
            return false;
        }
        return true;
    }

private:
    void DropTemp()
    {
        if (m_tempFd < 0) {
            return;
        }
        unlinkat(m_dirFd, m_tempName.c_str(), 0);
        close(m_tempFd);
        m_tempFd = -1;
        m_tempName.clear();
    }

    // Removes the temporaries of this file that no live save is writing: what killed
    // saves left. Runs under the folder gate, which every save holds while it makes its
    // temporary and marks it.
    void RemoveLeftovers()
    {
        const int listFd = dup(m_dirFd);
        if (listFd < 0) {
            return;
        }
        const std::unique_ptr<DIR, int (*)(DIR*)> folder(fdopendir(listFd), closedir);
        if (!folder) {
            close(listFd);
            return;
        }
        rewinddir(folder.get());
        std::vector<std::string> leftovers;
        while (const dirent* entry = readdir(folder.get())) {
            if (IsSaveTempOf(entry->d_name, m_name)) {
                leftovers.emplace_back(entry->d_name);
            }
        }
        for (const std::string& leftover : leftovers) {
            const int fd = openat(m_dirFd, leftover.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) {
                continue;
            }
            bool saving = true;
            struct stat info {};
            if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && HeldByOthers(fd, kSavingByte, saving) &&
                !saving) {
                unlinkat(m_dirFd, leftover.c_str(), 0);
            }
            close(fd);
        }
    }

    // Moves the unread bytes to the front and reads until the buffer is full or the
    // file ends, so that a whole line can be decided from the buffer. False, with the
    // reason, when a read fails.
    bool Refill()
    {
        if (m_fd < 0) {
            m_atEnd = true;  // a Replace of a file that is not there yet
            return true;
        }
        m_buffer.resize(kReadBlockSize);
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
        while (m_end < m_buffer.size()) {
            const std::size_t allowed = ReadAllowance(m_buffer.size() - m_end);
            const ssize_t got = allowed == 0 ? (errno = EIO, -1) : read(m_fd, m_buffer.data() + m_end, allowed);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                m_failure = Reason("cannot read the file", errno);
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

    int m_dirFd;  // -1 for a plain reader whose folder could not be opened
    std::string m_name;
    int m_fd;  // the file as it was opened or last saved; -1 for a Replace of no file
    bool m_writable;
    bool m_deniesWrite;
    int m_tempFd = -1;
    std::string m_tempName;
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

std::unique_ptr<TextFile> TextFile::Open(const char* path, OpenMode mode, Share share, std::string* failure)
{
    std::string why;
    const auto refuse = [&](std::string reason) -> std::unique_ptr<TextFile> {
        if (failure) {
            *failure = std::move(reason);
        }
        return nullptr;
    };
    if (!path) {
        return refuse("no file name");
    }
    const bool canWrite = mode != OpenMode::Read;
    // Only opens that take share locks need the folder; a plain reader does without,
    // as in a folder it may search but not list.
    int dirFd = -1;
    std::string name;
    if (!Locate(path, dirFd, name, why) && (canWrite || share == Share::DenyWrite)) {
        return refuse(why);
    }
    int flags = (canWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (mode == OpenMode::Create) {
        flags |= O_CREAT;
    }
    // Not truncated here: the share check comes first, so a refused Create keeps the file.
    int fd = dirFd >= 0 ? openat(dirFd, name.c_str(), flags, 0666) : open(path, flags, 0666);
    if (fd < 0 && !(mode == OpenMode::Replace && errno == ENOENT)) {
        const int error = errno;
        if (dirFd >= 0) {
            close(dirFd);
        }
        return refuse(Reason("cannot open the file", error));
    }
    // Only regular files: a directory cannot be opened on Windows, and a pipe or a
    // device could block or never end.
    struct stat info {};
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
                    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
        close(fd);
        if (dirFd >= 0) {
            close(dirFd);
        }
        return refuse("not a regular file");
    }
    // Closed again when memory runs out, so no descriptor and no share lock is left behind.
    std::unique_ptr<PosixTextFile> file;
    try {
        file = std::make_unique<PosixTextFile>(dirFd, name, fd, canWrite, share == Share::DenyWrite);
    } catch (...) {
        if (fd >= 0) {
            close(fd);
        }
        if (dirFd >= 0) {
            close(dirFd);
        }
        throw;
    }
    if (!file->ClaimShare()) {
        return refuse("the file is in use by another open");
    }
    if (mode == OpenMode::Create && ftruncate(fd, 0) != 0) {
        return refuse(Reason("cannot empty the file", errno));
    }
    return file;
}

}  // namespace kovra::platform
