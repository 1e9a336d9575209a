#ifndef KOVRA_TOOL_REPORT_SIMULATOR_FILE_H
#define KOVRA_TOOL_REPORT_SIMULATOR_FILE_H

// kovra-simulator.js, the library built as WebAssembly for the Simulate panel: a build
// output of its own, not compiled into the tool.

#include <string>

namespace kovra_tool {

// The simulator file: given, else beside the program, else ../share/kovra/ from the
// program's folder; "" when there is none.
std::string FindSimulator(const std::string& given);

}  // namespace kovra_tool

#endif
