#include "report/site_folder.h"

#include <filesystem>
#include <mutex>
#include <regex>
#include <set>
#include <system_error>

#include "native_path.h"

#ifdef _WIN32
#include <random>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kovra_tool {

namespace fs = std::filesystem;

namespace {

// Marks a folder as holding a report, so that a later report may replace its files.
constexpr const char* kMarkName = ".kovra-report";
constexpr const char* kMarkText = "This folder holds a report written by kovra report; it may be written over.\n";
constexpr const char* kSubfolders[] = {"components", "assets"};

// The names an earlier report's files may have, under the folder.
bool IsReportFileName(const std::string& name)
{
    static const std::regex names(R"((index(-[0-9]+)?\.html|tree\.html|components/[0-9]+(-[0-9]+)?\.html|assets/[a-z0-9.-]+\.(js|css)))");
    return std::regex_match(name, names);
}

// Whether dir is missing or an empty folder: a report may mark it as its own at once.
bool MissingOrEmpty(const fs::path& dir)
{
    std::error_code error;
    return !fs::exists(fs::symlink_status(dir, error)) || fs::is_empty(dir, error);
}

}  // namespace

#ifdef _WIN32

namespace {

std::string TemporaryName(const std::string& name)
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    return folder + "." + base + "." + std::to_string(random() % 1000000000000ULL) + ".tmp";
}

}  // namespace

struct SiteFolder::Impl {
    fs::path root;
    bool earlier = false;  // the folder holds an earlier report
    std::mutex mutex;
    std::set<std::string> written;

    fs::path PathOf(const std::string& name) const { return root / PathOfName(name); }
};

namespace {

// Whether something other than a folder (or a link) stands at path.
bool IsFolder(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

}  // namespace

fs::path SiteFolder::PathOfRoot() const
{
    return m_impl->root;
}

void SiteFolder::RemoveFile(const std::string& name)
{
    std::error_code error;
    fs::remove(m_impl->PathOf(name), error);
}

bool SiteFolder::Open(const std::string& dir, std::string& why)
{
    m_impl->root = PathOfName(dir);
    std::error_code error;
    const fs::file_status status = fs::status(m_impl->root, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        why = "exists and is not a folder";
        return false;
    }
    const bool fresh = MissingOrEmpty(m_impl->root);
    fs::create_directories(m_impl->root, error);
    if (!fs::is_directory(m_impl->root, error)) {
        why = "cannot be made";
        return false;
    }
    for (const char* sub : kSubfolders) {
        const fs::path path = m_impl->root / sub;
        fs::create_directory(path, error);
        if (!IsFolder(path)) {
            why = std::string(sub) + " exists and is not a folder";
            return false;
        }
    }
    m_impl->earlier = fs::symlink_status(m_impl->root / kMarkName, error).type() == fs::file_type::regular;
    // A folder made for this report is its own from the start, so a run killed part-way
    // leaves one the next run may write over; any other gets the mark only at the end.
    return !fresh || WriteFile(kMarkName, kMarkText, why);
}

std::unique_ptr<SiteFile> SiteFolder::Create(const std::string& name, std::string& why)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        // A new file goes straight into its place; one that replaces another is written
        // aside and renamed over it.
        const std::string temporary = attempt == 0 ? name : TemporaryName(name);
        const int fd = _wopen(m_impl->PathOf(temporary).wstring().c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                              _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            continue;
        }
        std::FILE* stream = _fdopen(fd, "wb");
        if (!stream) {
            _close(fd);
            break;
        }
        return std::unique_ptr<SiteFile>(new SiteFile(*this, name, temporary, stream));
    }
    why = "cannot be created";
    return nullptr;
}

bool SiteFile::Commit(std::string& why)
{
    const bool written = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    std::fclose(m_stream);
    m_stream = nullptr;
    const fs::path temporary = m_folder.m_impl->PathOf(m_temporary);
    const fs::path target = m_folder.m_impl->PathOf(m_name);
    std::error_code error;
    if (m_temporary == m_name) {
        if (written) {
            m_folder.Written(m_name);
            return true;
        }
        why = "cannot be written";
        fs::remove(target, error);
        return false;
    }
    const fs::file_type type = fs::symlink_status(target, error).type();
    if (!written) {
        why = "cannot be written";
    } else if (type != fs::file_type::not_found && type != fs::file_type::regular) {
        why = "exists and is not a regular file";
    } else if (type == fs::file_type::regular && !m_folder.m_impl->earlier && m_name != kMarkName) {
        why = "exists and is not a file of an earlier report";
    } else if (!MoveFileExW(temporary.wstring().c_str(), target.wstring().c_str(), MOVEFILE_REPLACE_EXISTING)) {
        why = "cannot be replaced";
    } else {
        m_folder.Written(m_name);
        return true;
    }
    fs::remove(temporary, error);
    return false;
}

SiteFile::~SiteFile()
{
    if (m_stream) {
        std::fclose(m_stream);
        std::error_code error;
        fs::remove(m_folder.m_impl->PathOf(m_temporary), error);
    }
}

#else

struct SiteFolder::Impl {
    std::string rootPath;
    int root = -1;
    int subfolders[2] = {-1, -1};
    bool earlier = false;  // the folder holds an earlier report
    std::mutex mutex;
    std::set<std::string> written;

    ~Impl()
    {
        for (int fd : subfolders) {
            if (fd >= 0) {
                close(fd);
            }
        }
        if (root >= 0) {
            close(root);
        }
    }

    // The folder a name is in and its last part.
    int FolderOf(const std::string& name, std::string& base) const
    {
        const std::size_t slash = name.find('/');
        base = slash == std::string::npos ? name : name.substr(slash + 1);
        if (slash == std::string::npos) {
            return root;
        }
        for (std::size_t i = 0; i < 2; ++i) {
            if (name.compare(0, slash, kSubfolders[i]) == 0 && std::char_traits<char>::length(kSubfolders[i]) == slash) {
                return subfolders[i];
            }
        }
        return -1;
    }
};

fs::path SiteFolder::PathOfRoot() const
{
    return m_impl->rootPath;
}

void SiteFolder::RemoveFile(const std::string& name)
{
    std::string base;
    const int folder = m_impl->FolderOf(name, base);
    if (folder >= 0) {
        unlinkat(folder, base.c_str(), 0);
    }
}

bool SiteFolder::Open(const std::string& dir, std::string& why)
{
    m_impl->rootPath = dir;
    struct stat info {};
    if (stat(dir.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        why = "exists and is not a folder";
        return false;
    }
    std::error_code error;
    const bool fresh = MissingOrEmpty(PathOfName(dir));
    fs::create_directories(dir, error);
    m_impl->root = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_impl->root < 0) {
        why = "cannot be made or opened as a folder";
        return false;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        if (mkdirat(m_impl->root, kSubfolders[i], 0700) != 0 && errno != EEXIST) {
            why = std::string(kSubfolders[i]) + " cannot be made";
            return false;
        }
        // A link in its place is not followed.
        m_impl->subfolders[i] = openat(m_impl->root, kSubfolders[i], O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_impl->subfolders[i] < 0) {
            why = std::string(kSubfolders[i]) + " exists and is not a folder";
            return false;
        }
    }
    m_impl->earlier = fstatat(m_impl->root, kMarkName, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
    // A folder made for this report is its own from the start, so a run killed part-way
    // leaves one the next run may write over; any other gets the mark only at the end.
    return !fresh || WriteFile(kMarkName, kMarkText, why);
}

std::unique_ptr<SiteFile> SiteFolder::Create(const std::string& name, std::string& why)
{
    std::string base;
    const int folder = m_impl->FolderOf(name, base);
    int fd = folder < 0 ? -1 : openat(folder, base.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // An earlier report's file is written over where it stands: a regular file that
        // no link leads to and that has no other name.
        fd = openat(folder, base.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
            why = "exists and is not a regular file";
        } else if (!m_impl->earlier && base != kMarkName) {
            why = "exists and is not a file of an earlier report";
        } else if (ftruncate(fd, 0) != 0) {
            why = "cannot be written";
        } else {
            why.clear();
        }
        if (!why.empty()) {
            if (fd >= 0) {
                close(fd);
            }
            return nullptr;
        }
    }
    std::FILE* stream = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!stream) {
        if (fd >= 0) {
            close(fd);
            unlinkat(folder, base.c_str(), 0);
        }
        why = "cannot be created";
        return nullptr;
    }
    return std::unique_ptr<SiteFile>(new SiteFile(*this, name, name, stream));
}

bool SiteFile::Commit(std::string& why)
{
    const bool written = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    if (written && closed) {
        m_folder.Written(m_name);
        return true;
    }
    why = "cannot be written";
    m_folder.RemoveFile(m_name);
    return false;
}

SiteFile::~SiteFile()
{
    if (m_stream) {
        std::fclose(m_stream);
        m_folder.RemoveFile(m_name);
    }
}

#endif

SiteFolder::SiteFolder() : m_impl(std::make_unique<Impl>()) {}

void SiteFolder::Written(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->written.insert(name);
}
SiteFolder::~SiteFolder() = default;

void SiteFile::Write(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), m_stream);
}

bool SiteFolder::Finish(std::string& why)
{
    if (m_impl->earlier) {
        RemoveEarlierPages();
    }
    // A folder that held other files is marked only now: a run refused part-way must not
    // leave someone else's files marked as a report the next run may write over.
    return WriteFile(kMarkName, kMarkText, why);
}

void SiteFolder::RemoveEarlierPages()
{
    std::vector<std::string> stale;
    for (const char* folder : {"", "components", "assets"}) {
        std::error_code error;
        const fs::path path = *folder ? PathOfRoot() / folder : PathOfRoot();
        for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            const std::string name = (*folder ? std::string(folder) + "/" : std::string()) +
                                     NameOfPath(it->path().filename());
            if (!m_impl->written.count(name) && it->symlink_status(error).type() == fs::file_type::regular &&
                IsReportFileName(name)) {
                stale.push_back(name);
            }
        }
    }
    for (const std::string& name : stale) {
        RemoveFile(name);
    }
}

bool SiteFolder::WriteFile(const std::string& name, std::string_view bytes, std::string& why)
{
    std::unique_ptr<SiteFile> file = Create(name, why);
    if (!file) {
        return false;
    }
    file->Write(bytes);
    return file->Commit(why);
}

}  // namespace kovra_tool
