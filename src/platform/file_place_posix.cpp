#include "platform/file_place_posix.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovra::platform {
namespace {

// As many links as the kernel follows in one path lookup.
constexpr int kMaxLinkHops = 40;

// Folder and name of a path; false when its last component names no file.
bool SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return !name.empty() && name != "." && name != "..";
}

// The folder for lookups only: O_PATH needs the right to search it, not to read it.
int OpenFolderPath(int from, const std::string& folder)
{
    return openat(from, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool ReadLink(int folder, const std::string& name, std::string& target)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t got = readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (got < 0) {
            return false;
        }
        if (static_cast<std::size_t>(got) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(got));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The kernel's protected_symlinks and protected_regular rule: in a sticky,
// world-writable folder only the caller's own entries and those of the folder's owner
// are followed or created over.
bool Trusted(int folder, const struct stat& link)
{
    struct stat info {};
    if (fstat(folder, &info) != 0) {
        return false;
    }
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == geteuid() || link.st_uid == info.st_uid;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        Reset(other.Release());
    }
    return *this;
}

void UniqueFd::Reset(int fd)
{
    if (m_fd >= 0) {
        close(m_fd);
    }
    m_fd = fd;
}

std::string Reason(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

bool LocateFile(const char* path, FilePlace& place, std::string& failure)
{
    std::string folder;
    std::string name;
    if (!SplitPath(path, folder, name)) {
        failure = "not a file name";
        return false;
    }
    UniqueFd at(OpenFolderPath(AT_FDCWD, folder));
    if (!at) {
        failure = Reason("cannot open the folder", errno);
        return false;
    }
    bool viaLink = false;
    for (int hop = 0;; ++hop) {
        struct stat info {};
        if (fstatat(at.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                failure = Reason("cannot open the file", errno);
                return false;
            }
            place.danglingLink = viaLink;
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            place.othersFileInSharedFolder = !Trusted(at.Get(), info);
            break;
        }
        if (hop == kMaxLinkHops) {
            failure = Reason("cannot open the file", ELOOP);
            return false;
        }
        if (!Trusted(at.Get(), info)) {
            failure = "the file is a symbolic link of another user in a shared folder";
            return false;
        }
        std::string target;
        if (!ReadLink(at.Get(), name, target)) {
            failure = Reason("cannot read the symbolic link", errno);
            return false;
        }
        if (!SplitPath(target, folder, name)) {
            failure = "the symbolic link does not point to a file name";
            return false;
        }
        // A relative target counts from the link's own folder, as the kernel counts it.
        UniqueFd next(OpenFolderPath(at.Get(), folder));
        if (!next) {
            failure = Reason("cannot open the folder the symbolic link points into", errno);
            return false;
        }
        at = std::move(next);
        viaLink = true;
    }
    place.folder.Reset(openat(at.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    place.readable = static_cast<bool>(place.folder);
    if (!place.readable) {
        place.folder = std::move(at);
    }
    place.name = std::move(name);
    return true;
}

}  // namespace kovra::platform
