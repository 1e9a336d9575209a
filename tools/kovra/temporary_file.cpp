#include "temporary_file.h"

#include <random>
#include <system_error>

#include "kovra/zo.h"
#include "native_path.h"
#include "tables/table_file_access.h"

#ifndef _WIN32
#include <cstdlib>
#endif

namespace kovra_tool {

namespace fs = std::filesystem;
using kovra::detail::TableFileAccess;

std::unique_ptr<PrivateFolder> PrivateFolder::Create()
{
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) {
        return nullptr;
    }
#ifdef _WIN32
    // The temporary directory is the user's own; a name that exists is never reused.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path folder = temporary / ("kovra-" + std::to_string(random()) + std::to_string(random()));
        if (fs::create_directory(folder, error) && !error) {
            return std::unique_ptr<PrivateFolder>(new PrivateFolder(std::move(folder)));
        }
    }
    return nullptr;
#else
    // mkdtemp makes a new folder of mode 0700 under an unpredictable name.
    std::string pattern = (temporary / "kovra-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        return nullptr;
    }
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(pattern));
#endif
}

PrivateFolder::~PrivateFolder()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

bool WriteWholeFile(const fs::path& path, const std::string& bytes)
{
    // Through the library's own save: made exclusively and privately beside the file,
    // no link followed, and put in its place in one step, so a kill leaves the old
    // report or the whole new one.
    CzoTableFile file;
    return TableFileAccess::HoldForReplace(file, NameOfPath(path).c_str()) &&
           TableFileAccess::ReplaceText(file, bytes, true);
}

}  // namespace kovra_tool
