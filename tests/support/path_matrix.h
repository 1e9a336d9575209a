#ifndef KOVRA_TESTS_SUPPORT_PATH_MATRIX_H
#define KOVRA_TESTS_SUPPORT_PATH_MATRIX_H

// The matrix of path names (path-names.txt beside this header) and what a test needs to
// reach those files itself, past MAX_PATH on Windows too.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kovra::test {

namespace fs = std::filesystem;

// The paths of the matrix, below the folder "matrix".
inline std::vector<std::string> MatrixPaths(const std::string& names)
{
    std::ifstream in(names, std::ios::binary);
    std::vector<std::string> paths;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            paths.push_back("matrix/" + line);
        }
    }
    return paths;
}

// The file a UTF-8 path names, as the test reaches it: past MAX_PATH on Windows only
// through the long-path prefix, which takes a full path.
inline fs::path Native(const std::string& utf8)
{
    fs::path path = fs::absolute(fs::u8path(utf8));
#if defined(_WIN32)
    return fs::path(L"\\\\?\\" + path.make_preferred().wstring());
#else
    return path;
#endif
}

// The names in a folder, as UTF-8. mingw's std::filesystem does not list or remove
// folders past MAX_PATH, even with the prefix: Windows is asked directly.
inline std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
#if defined(_WIN32)
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((Native(folder).wstring() + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(fs::path(name).u8string());
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
#else
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
#endif
    return names;
}

// The folder of a file path, made where missing and emptied of an earlier run's files.
inline void FreshFolderFor(const std::string& path)
{
    const std::string folder = path.substr(0, path.rfind('/'));
#if defined(_WIN32)
    for (std::size_t slash = 0; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        CreateDirectoryW(Native(folder.substr(0, slash)).c_str(), nullptr);
    }
    for (const std::string& name : FilesIn(folder)) {
        DeleteFileW(Native(folder + "/" + name).c_str());
    }
#else
    fs::create_directories(folder);
    for (const std::string& name : FilesIn(folder)) {
        fs::remove(folder + "/" + name);
    }
#endif
}

}  // namespace kovra::test

#endif
