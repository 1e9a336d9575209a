#ifndef KOVRA_PLATFORM_SHARE_LOCKS_POSIX_H
#define KOVRA_PLATFORM_SHARE_LOCKS_POSIX_H

// The locks that stand in for Windows share flags and mark live saves.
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

#include <limits>
#include <string>

#include <sys/types.h>

namespace kovra::platform {

// Held on a temporary or a backup copy while a save uses it, so that a cleaner or a
// restorer leaves it alone.
constexpr off_t kSavingByte = std::numeric_limits<off_t>::max() - 1;

// Takes (F_RDLCK, F_WRLCK) or drops (F_UNLCK) one byte's lock; false when refused.
bool LockByte(int fd, short type, off_t byte);

// Whether another open description holds the byte; false when that cannot be told.
bool HeldByOthers(int fd, off_t byte, bool& held);

// The two lock bytes of a file name in its folder: the first of the pair.
off_t ShareBytesOf(const std::string& name);

// The folder's flock, held for the moments in which share locks are tested and taken
// and temporaries are made, cleaned or restored. It is only ever held that briefly, so
// a gate still closed after seconds means that something else holds it: Passed() is
// false then rather than waiting forever. Where the file system has no flock (or the
// folder is open only as a path) the gate stays open.
class FolderGate {
public:
    explicit FolderGate(int folderFd);
    ~FolderGate();
    FolderGate(const FolderGate&) = delete;
    FolderGate& operator=(const FolderGate&) = delete;

    bool Passed() const { return m_open; }

private:
    int m_fd;
    bool m_open = true;
};

}  // namespace kovra::platform

#endif
