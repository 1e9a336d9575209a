#ifndef KOVRA_TOOL_INPUT_FILE_H
#define KOVRA_TOOL_INPUT_FILE_H

// A file the tool reads, as named on the command line: a path, or "-" for standard
// input. The library reads files by name, so standard input is handed to it as a copy
// in a folder of the tool's own.

#include <memory>
#include <string>

#include "temporary_file.h"

namespace kovra_tool {

struct InputFile {
    std::string shown;        // the name in messages: the path, or "<stdin>"
    std::string bytes;
    std::string libraryPath;  // the name the library opens
    bool isStandardInput = false;
    std::unique_ptr<PrivateFolder> copy;  // where the copy is, while it is needed

    // Hands the bytes to the library through a temporary copy; false when it cannot be written.
    bool UseCopy();
};

// Reads the named input; false, after a message naming it, when it cannot be read.
bool LoadInput(const std::string& name, InputFile& out);
// Reads the named input as LoadInput does, but makes no copy of standard input: for a
// command that hands the library the bytes themselves.
bool ReadInput(const std::string& name, InputFile& out);

}  // namespace kovra_tool

#endif
