#ifndef KOVRA_TESTS_SUPPORT_FILE_BYTES_H
#define KOVRA_TESTS_SUPPORT_FILE_BYTES_H

// A file's bytes exactly as they are on the disk, read and written without the library,
// so that a test sees what a save wrote and hands a read exactly what it means. The
// path is anything a file stream opens (a text, std::string or std::filesystem::path),
// passed on unconverted.

#include <fstream>
#include <iterator>
#include <string>

namespace kovra::test {

// The whole file; empty when it cannot be read.
template <typename Path>
std::string ReadBytes(const Path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's content (creating the file) with bytes.
template <typename Path>
void WriteBytes(const Path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace kovra::test

#endif
