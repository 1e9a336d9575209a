/*
 * Fetches the whole content of a named input into memory and settles which name the library opens
 * for it. A path serves as its own library name; standard input has none until UseCopy sets one
 * for its copy. ReadInput stops before that step, LoadInput adds it.
 */
#include "input_file.h"

#include <cstdio>
#include <filesystem>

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
    // fread gives 0 both at the end and on an error; ferror tells them apart, and bytes may then
    // hold part of the input.
    return !std::ferror(stdin);
}

}  // namespace

bool InputFile::UseCopy()
{
    copy = PrivateFolder::Create();
    if (!copy) {
        return false;
    }
    const std::filesystem::path file = copy->Path() / "input.tbl";
    libraryPath = NameOfPath(file);
    return WriteWholeFile(file, bytes);
}

bool ReadInput(const std::string& name, InputFile& out)
{
    // A file really called "-" can still be given as "./-".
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
    return true;
}

bool LoadInput(const std::string& name, InputFile& out)
{
    if (!ReadInput(name, out)) {
        return false;
    }
    if (out.isStandardInput && !out.UseCopy()) {
        Fail(kExitUsage, "standard input: cannot write a temporary copy for the library to read");
        return false;
    }
    return true;
}

}  // namespace kovra_tool
