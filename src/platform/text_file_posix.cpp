// Windows text-mode streams with share flags, built on POSIX descriptors: the share
// locks are in share_locks_posix.h, where a path leads in file_place_posix.h, the files
// a save makes beside the file in save_files_posix.h.

#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_place_posix.h"
#include "platform/io_faults.h"
#include "platform/save_files_posix.h"
#include "platform/share_locks_posix.h"
#include "platform/text_line.h"

namespace kovra::platform {
namespace {

constexpr std::size_t kReadBlockSize = 64 * 1024;
constexpr std::size_t kWriteBlockSize = 16 * 1024;

bool IsSaveTempOf(const std::string& entry, const std::string& name)
{
    const std::string prefix = name + kSaveTempMarker;
    return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

class PosixTextFile final : public TextFile {
public:
    PosixTextFile(UniqueFd folder, std::string name, UniqueFd fd, bool writable, bool deniesWrite)
        : m_name(std::move(name)), m_writable(writable), m_deniesWrite(deniesWrite)
    {
        // Taken only once nothing can throw any more.
        m_dirFd = folder.Release();
        m_fd = fd.Release();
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

    bool BeginContent() override
    {
        if (!m_writable) {
            m_failure = "the file is open for reading only";
            return false;
        }
        DropTemp();
        m_rewriteInPlace = false;
        const FolderGate gate(m_dirFd);
        if (!gate.Passed()) {
            m_failure = "cannot write beside the file: the folder stays locked";
            return false;
        }
        if (HasSaveBackup(m_dirFd, m_name) && !RestoreInterruptedSave(m_dirFd, m_name, m_failure)) {
            return false;
        }
        RemoveLeftovers();
        // The file as it is now; a link planted in its place since the open is replaced.
        struct stat old {};
        const bool hasOld = m_fd >= 0 ? fstat(m_fd, &old) == 0
                                      : fstatat(m_dirFd, m_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
                                            S_ISREG(old.st_mode);
        // Private until it has the old file's mode, so nobody reads the new content
        // through wider rights meanwhile; a new file gets what the umask gives.
        UniqueFd temp = CreateTemp(m_dirFd, m_name, hasOld ? 0600 : 0666, m_tempName, m_failure);
        if (!temp) {
            return false;
        }
        m_tempFd = temp.Release();
        m_tempSize = 0;
        if (!LockByte(m_tempFd, F_WRLCK, kSavingByte) || (hasOld && !TakeOver(old))) {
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
                if (c == '\n' && m_lineEnds == LineEnds::CrLf) {
                    out[used++] = '\r';
                }
                out[used++] = c;
            }
            if (!WriteAllAt(m_tempFd, out, used, m_tempSize)) {
                m_failure = Reason("cannot write beside the file", errno);
                DropTemp();
                return false;
            }
            m_tempSize += static_cast<off_t>(used);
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
        if (m_rewriteInPlace) {
            const bool rewritten = RewriteInPlace(m_dirFd, m_name, m_fd, m_tempFd, m_failure);
            DropTemp();
            m_begin = m_end = 0;
            m_atEnd = true;
            return rewritten;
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
    // Gives the temporary the old file's owner, group and permissions. Where a new file
    // cannot be the old one (more hard links, an owner the caller may not give), the
    // save rewrites the file in place instead. False with errno when a step fails.
    bool TakeOver(const struct stat& old)
    {
        struct stat temp {};
        if (fstat(m_tempFd, &temp) != 0) {
            return false;
        }
        const bool sameOwner = (temp.st_uid == old.st_uid && temp.st_gid == old.st_gid) ||
                               fchown(m_tempFd, old.st_uid, old.st_gid) == 0;
        m_rewriteInPlace = m_fd >= 0 && (!sameOwner || old.st_nlink > 1);
        return fchmod(m_tempFd, old.st_mode & 0777) == 0;
    }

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

    int m_dirFd = -1;  // open for reading, or only as a path for a plain reader
    std::string m_name;
    int m_fd = -1;  // the file as it was opened or last saved; -1 for a Replace of no file
    bool m_writable;
    bool m_deniesWrite;
    int m_tempFd = -1;
    std::string m_tempName;
    off_t m_tempSize = 0;  // bytes written to the temporary
    bool m_rewriteInPlace = false;  // the save in progress rewrites the file itself
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
};

}  // namespace

bool FileExists(const char* path)
{
    // Something that is there but cannot be looked at (a link loop, a folder that may
    // not be searched) exists too: opening it then says why it cannot be read.
    return path && (access(path, F_OK) == 0 || (errno != ENOENT && errno != ENOTDIR));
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
    FilePlace place;
    if (!LocateFile(path, place, why)) {
        return refuse(why);
    }
    // Following the link would create a file wherever it points, even where another
    // user aimed it.
    if (place.danglingLink && (mode == OpenMode::Create || mode == OpenMode::Replace)) {
        return refuse("the file is a symbolic link to a file that does not exist");
    }
    // What Create or a save of a whole new content writes would go to that other user.
    if (place.othersFileInSharedFolder && (mode == OpenMode::Create || mode == OpenMode::Replace)) {
        return refuse("the file belongs to another user in a shared folder");
    }
    // Locks and temporaries need a folder that can be read; a plain reader does without,
    // as in a folder it may search but not list.
    if (!place.readable && (canWrite || share == Share::DenyWrite)) {
        return refuse(Reason("cannot open the folder", EACCES));
    }
    if (HasSaveBackup(place.folder.Get(), place.name)) {
        const FolderGate gate(place.folder.Get());
        if (!gate.Passed()) {
            return refuse("cannot open the file: the folder stays locked");
        }
        if (!RestoreInterruptedSave(place.folder.Get(), place.name, why)) {
            return refuse(why);
        }
    }
    int flags = (canWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    if (mode == OpenMode::Create) {
        flags |= O_CREAT;
    }
    // Not truncated here: the share check comes first, so a refused Create keeps the file.
    UniqueFd fd(openat(place.folder.Get(), place.name.c_str(), flags, 0666));
    if (!fd && !(mode == OpenMode::Replace && errno == ENOENT)) {
        // A link that appeared since the place was found is not followed.
        return refuse(Reason("cannot open the file", errno));
    }
    // Only regular files: a directory cannot be opened on Windows, and a pipe or a
    // device could block or never end.
    struct stat info {};
    if (fd && (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))) {
        return refuse(S_ISDIR(info.st_mode) ? "cannot open the file: it is a folder"
                                            : "cannot open the file: not a regular file");
    }
    if (fd && fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK) != 0) {
        return refuse(Reason("cannot open the file", errno));
    }
    // Closed with the object, also when memory runs out here.
    const int descriptor = fd.Get();
    auto file = std::make_unique<PosixTextFile>(std::move(place.folder), place.name, std::move(fd), canWrite,
                                                share == Share::DenyWrite);
    if (!file->ClaimShare()) {
        return refuse("the file is in use by another open");
    }
    if (mode == OpenMode::Create && ftruncate(descriptor, 0) != 0) {
        return refuse(Reason("cannot empty the file", errno));
    }
    return file;
}

}  // namespace kovra::platform
