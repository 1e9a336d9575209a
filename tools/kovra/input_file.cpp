#include "input_file.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "cli.h"
#include "native_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace kovra_tool {

namespace {

bool ReadStandardInput(std::string& bytes)
{
#ifdef _WIN32
    // Text mode would turn CR LF into LF and stop at Ctrl-Z: the reader must see the bytes.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        bytes.append(buffer, got);
    }
    return !std::ferror(stdin);
}

}  // namespace

bool InputFile::UseCopy()
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (error) {
        return false;
    }
    std::random_device random;
    copy = std::make_unique<TemporaryFile>(FreeNameBeside(folder / ("kovra-" + std::to_string(random())), "input"));
    libraryPath = NameOfPath(copy->Path());
    return WriteWholeFile(copy->Path(), bytes);
}

bool LoadInput(const std::string& name, InputFile& out)
{
    if (name != "-") {
        out.shown = name;
        out.libraryPath = name;
        return LoadInputFile(name, out.bytes);
    }
    out.shown = "<stdin>";
    out.isStandardInput = true;
    if (!ReadStandardInput(out.bytes)) {
        Fail(kExitUsage, "standard input cannot be read");
        return false;
    }
    if (!out.UseCopy()) {
        Fail(kExitUsage, "standard input: cannot write a temporary copy for the library to read");
        return false;
    }
    return true;
}

}  // namespace kovra_tool
