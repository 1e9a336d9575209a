/*
 * Deletes a temporary file on destruction unless Keep was called, finds unused names next to a
 * target, and replaces a file's whole content.
 */
#include "temporary_file.h"

#include <fstream>
#include <system_error>

namespace kovra_tool {

namespace fs = std::filesystem;

TemporaryFile::~TemporaryFile()
{
    if (!m_kept) {
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }
}

fs::path FreeNameBeside(const fs::path& target, const std::string& suffix)
{
    for (int n = 0;; ++n) {
        fs::path candidate = target;
        candidate += "." + suffix + "-" + std::to_string(n) + ".tmp";
        std::error_code error;
        if (!fs::exists(candidate, error) && !error) {
            return candidate;
        }
    }
}

bool WriteWholeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails only then is also reported as
    // false.
    out.close();
    return !out.fail();
}

}  // namespace kovra_tool
