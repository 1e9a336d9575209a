#include "platform/save_files_posix.h"

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io_faults.h"
#include "platform/share_locks_posix.h"
#include "platform/text_file.h"

namespace kovra::platform {
namespace {

constexpr std::size_t kCopyBlockSize = 64 * 1024;

// Renames from to to in folder unless to exists; -1 with errno when it does not.
int RenameNoReplace(int folder, const char* from, const char* to)
{
#if defined(__EMSCRIPTEN__)
    // No renameat2 there; its in-memory file system belongs to this one process, so
    // nothing comes between the look and the rename.
    struct stat info;
    if (fstatat(folder, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(folder, from, folder, to);
#else
    return renameat2(folder, from, folder, to, RENAME_NOREPLACE);
#endif
}

// Makes to's content the whole of from's and flushes it; false with errno.
bool CopyContent(int from, int to)
{
    std::vector<char> block(kCopyBlockSize);
    off_t at = 0;
    for (;;) {
        const ssize_t got = pread(from, block.data(), block.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        if (!WriteAllAt(to, block.data(), static_cast<std::size_t>(got), at)) {
            return false;
        }
        at += got;
    }
    return ftruncate(to, at) == 0 && fsync(to) == 0;
}

// A backup that this caller may trust: a plain file made by the caller, by root or by
// the file's owner, so that nobody else's file is ever copied into the file.
bool Trusted(const struct stat& backup, const struct stat& file)
{
    return S_ISREG(backup.st_mode) && backup.st_nlink == 1 &&
           (backup.st_uid == geteuid() || backup.st_uid == 0 || backup.st_uid == file.st_uid);
}

}  // namespace

bool WriteAllAt(int fd, const char* data, std::size_t size, off_t at)
{
    while (size > 0) {
        const std::size_t allowed = WriteAllowance(size);
        if (allowed == 0) {
            errno = EIO;
            return false;
        }
        const ssize_t written = pwrite(fd, data, allowed, at);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        at += written;
    }
    return true;
}

UniqueFd CreateTemp(int folder, const std::string& name, mode_t mode, std::string& tempName, std::string& failure)
{
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = name + kSaveTempMarker;
        for (int i = 0; i < 6; ++i) {
            temp += kLetters[random() % (sizeof kLetters - 1)];
        }
        UniqueFd fd(openat(folder, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd) {
            tempName.swap(temp);  // cannot run out of memory with the file made
            return fd;
        }
        if (errno != EEXIST) {
            failure = Reason("cannot write beside the file", errno);
            return UniqueFd();
        }
    }
    failure = "cannot write beside the file: no free temporary name";
    return UniqueFd();
}

bool RewriteInPlace(int folder, const std::string& name, int file, int newContent, std::string& failure)
{
    const std::string backupName = name + kSaveBackupSuffix;
    std::string tempName;
    UniqueFd backup;
    {
        // Made and marked as in use under the gate, as every temporary is, so that no
        // cleaner or restorer takes it meanwhile.
        const FolderGate gate(folder);
        backup = CreateTemp(folder, name, 0600, tempName, failure);
        if (!backup) {
            return false;
        }
        if (!LockByte(backup.Get(), F_WRLCK, kSavingByte)) {
            failure = Reason("cannot copy the old content beside the file", errno);
            unlinkat(folder, tempName.c_str(), 0);
            return false;
        }
    }
    if (!CopyContent(file, backup.Get())) {
        failure = Reason("cannot copy the old content beside the file", errno);
        unlinkat(folder, tempName.c_str(), 0);
        return false;
    }
    if (RenameNoReplace(folder, tempName.c_str(), backupName.c_str()) != 0) {
        failure = Reason(("cannot keep the old content as " + backupName).c_str(), errno);
        unlinkat(folder, tempName.c_str(), 0);
        return false;
    }
    if (fsync(folder) != 0) {
        failure = Reason("cannot flush the folder", errno);
        unlinkat(folder, backupName.c_str(), 0);
        return false;
    }
    if (CopyContent(newContent, file)) {
        // The copy must be gone on the disk before the save counts as done, or a crash
        // could bring it back to undo the save.
        if (unlinkat(folder, backupName.c_str(), 0) == 0 && fsync(folder) == 0) {
            return true;
        }
        failure = Reason("cannot remove the copy of the old content", errno);
    } else {
        failure = Reason("cannot rewrite the file", errno);
    }
    if (CopyContent(backup.Get(), file)) {
        unlinkat(folder, backupName.c_str(), 0);
    } else {
        failure += "; its old content is kept in " + backupName + " and put back by the next open";
    }
    return false;
}

bool HasSaveBackup(int folder, const std::string& name)
{
    struct stat info {};
    return fstatat(folder, (name + kSaveBackupSuffix).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool RestoreInterruptedSave(int folder, const std::string& name, std::string& failure)
{
    const std::string backupName = name + kSaveBackupSuffix;
    UniqueFd backup(openat(folder, backupName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat backupInfo {};
    struct stat fileInfo {};
    bool live = false;
    if (!backup || fstat(backup.Get(), &backupInfo) != 0 || !HeldByOthers(backup.Get(), kSavingByte, live) || live ||
        fstatat(folder, name.c_str(), &fileInfo, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(fileInfo.st_mode) ||
        !Trusted(backupInfo, fileInfo)) {
        return true;  // gone meanwhile, a save is using it, or not ours to use
    }
    UniqueFd file(openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        failure = "an interrupted save left the old content in " + backupName +
                  ", which only an open that may write the file can put back";
        return false;
    }
    if (!CopyContent(backup.Get(), file.Get()) || unlinkat(folder, backupName.c_str(), 0) != 0 ||
        fsync(folder) != 0) {
        failure = Reason(("cannot put back the old content kept in " + backupName).c_str(), errno);
        return false;
    }
    return true;
}

}  // namespace kovra::platform
