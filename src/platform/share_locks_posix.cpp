/*
 * Locks single bytes through fcntl, derives a name's byte pair and serialises work in a folder
 * through flock. Testing and taking are separate calls, so a FolderGate must span both for share
 * locks.
 */
#include "platform/share_locks_posix.h"

#include <cerrno>
#include <chrono>
#include <cstdint>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/byte_hash.h"

namespace kovra::platform {
namespace {

struct flock ByteLock(short type, off_t byte)
{
    // Zeroed because the F_OFD commands require l_pid to be 0.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}

}  // namespace

bool LockByte(int fd, short type, off_t byte)
{
    struct flock lock = ByteLock(type, byte);
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool HeldByOthers(int fd, off_t byte, bool& held)
{
    // Probes as a writer, so that shared locks conflict too; the descriptor's own locks are not
    // reported.
    struct flock lock = ByteLock(F_WRLCK, byte);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        return false;
    }
    held = lock.l_type != F_UNLCK;
    return true;
}

// An FNV-1a hash of the name picks a pair in the upper quarter of the offsets, clear
// of kSavingByte.
off_t ShareBytesOf(const std::string& name)
{
    constexpr std::uint64_t kSlots = std::uint64_t{1} << 59;
    // Doubling keeps pairs disjoint: slot 3 gives offsets 2^62+6 and 2^62+7. Names with equal
    // slots share locks.
    return static_cast<off_t>((std::uint64_t{1} << 62) + (HashBytes(name) % kSlots) * 2);
}

FolderGate::FolderGate(int folderFd) : m_fd(folderFd)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // Without flock, m_open stays true and the destructor has nothing to unlock.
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

FolderGate::~FolderGate()
{
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
    }
}

}  // namespace kovra::platform
