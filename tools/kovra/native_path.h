#ifndef KOVRA_TOOLS_NATIVE_PATH_H
#define KOVRA_TOOLS_NATIVE_PATH_H

// File names between the code page the library and the command line speak (UTF-8 for
// the tool on Windows, by its manifest) and std::filesystem, whose narrow strings the
// mingw runtime reads in neither.

#include <filesystem>
#include <string>

std::filesystem::path PathOfName(const std::string& name);
std::string NameOfPath(const std::filesystem::path& path);
// The full path of the running program; empty where it cannot be told.
std::filesystem::path ProgramPath();

#endif
