/*
 * Converts file names between narrow strings and std::filesystem paths, and finds the running
 * program. On Windows both directions go through the active ANSI code page, while elsewhere the
 * path class converts by itself.
 */
#include "native_path.h"

#include <cstdlib>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

std::filesystem::path PathOfName(const std::string& name)
{
#if defined(_WIN32)
    // The first call has no buffer and only measures; the second fills a string of that length. An
    // explicit size instead of -1 keeps a terminating null out of the count and the result.
    const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
    return std::filesystem::path(wide);
#else
    return std::filesystem::path(name);
#endif
}

std::string NameOfPath(const std::filesystem::path& path)
{
#if defined(_WIN32)
    const std::wstring& wide = path.native();
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string name(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), name.data(), length, nullptr,
                        nullptr);
    return name;
#else
    return path.string();
#endif
}

std::filesystem::path ProgramPath()
{
#if defined(_WIN32)
    // The C runtime's full path of the program.
    return _pgmptr ? PathOfName(_pgmptr) : std::filesystem::path();
#elif defined(__linux__)
    std::error_code error;
    // The error argument makes an unreadable link give an empty path, not an exception.
    return std::filesystem::read_symlink("/proc/self/exe", error);
#else
    return std::filesystem::path();
#endif
}
