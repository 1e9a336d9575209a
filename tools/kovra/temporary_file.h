#ifndef KOVRA_TOOL_TEMPORARY_FILE_H
#define KOVRA_TOOL_TEMPORARY_FILE_H

// Files the tool writes itself: a copy of standard input for the library to read by
// name, in a folder of its own that no other user can enter, and the reports a user
// names (test --junit FILE). Table files are only ever written by the library.

#include <filesystem>
#include <memory>
#include <string>

namespace kovra_tool {

// A new folder in the temporary directory that only this user may enter, removed with
// everything in it when the object goes.
class PrivateFolder {
public:
    // The new folder; null when none can be made.
    static std::unique_ptr<PrivateFolder> Create();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    explicit PrivateFolder(std::filesystem::path path) : m_path(std::move(path)) {}
    std::filesystem::path m_path;
};

// Writes exactly bytes to path through the library's save, replacing what is there in
// one step; false when it cannot.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace kovra_tool

#endif
