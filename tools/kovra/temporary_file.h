#ifndef KOVRA_TOOL_TEMPORARY_FILE_H
#define KOVRA_TOOL_TEMPORARY_FILE_H

// A file of the tool's own, removed again unless it was kept (renamed into place).

#include <filesystem>
#include <string>

namespace kovra_tool {

class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : m_path(std::move(path)) {}
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    void Keep() { m_kept = true; }

private:
    std::filesystem::path m_path;
    bool m_kept = false;
};

// A name beside target that no file has yet.
std::filesystem::path FreeNameBeside(const std::filesystem::path& target, const std::string& suffix);

// Writes bytes to path, replacing what is there; false when it cannot.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace kovra_tool

#endif
