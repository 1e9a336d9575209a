#ifndef KOVRA_PLATFORM_FILE_PLACE_POSIX_H
#define KOVRA_PLATFORM_FILE_PLACE_POSIX_H

// Where the file a path names lives: its folder, held open, and its name there, so
// that every later step works relative to that folder and never follows a link again.
//
// A symbolic link as the path's last component is followed here, hop by hop, so that
// a save replaces the file it points to and the link stays a link. Each hop obeys the
// rule the kernel's fs.protected_symlinks applies, whatever that setting is: in a
// sticky folder that everyone may write to, a link is followed only when it belongs to
// the caller or to the folder's owner. The folders on the way are opened by the kernel.
// The same rule, as fs.protected_regular, tells of a file there that another user made.

#include <string>

namespace kovra::platform {

// A descriptor closed with its owner.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset(int fd = -1);

private:
    int m_fd = -1;
};

struct FilePlace {
    // The folder, open for reading (locks, flushes, listing), or only as a path where
    // it may be searched but not read; then readable is false.
    UniqueFd folder;
    bool readable = false;
    std::string name;
    bool danglingLink = false;  // the path is a link (chain) to a name that does not exist
    // The file belongs to another user than the caller and the folder's owner, in a
    // sticky folder everyone may write to (as /tmp): one planted there to be written.
    bool othersFileInSharedFolder = false;
};

// The place of path; false with the reason for a path that names no file in a folder,
// a folder that cannot be opened, a link loop, or another user's link in a shared folder.
bool LocateFile(const char* path, FilePlace& place, std::string& failure);

// "<what>: <strerror(error)>".
std::string Reason(const char* what, int error);

}  // namespace kovra::platform

#endif
