/*
 * Finds the simulator script by trying places in order and taking the first that is a regular
 * file.
 */
#include "report/simulator_file.h"

#include <filesystem>
#include <system_error>

#include "native_path.h"

namespace kovra_tool {

std::string FindSimulator(const std::string& given)
{
    namespace fs = std::filesystem;
    // Returned as it stands, without looking whether such a file exists.
    if (!given.empty()) {
        return given;
    }
    const fs::path self = ProgramPath();
    if (self.empty()) {
        return std::string();
    }
    const fs::path folder = self.parent_path();
    for (const fs::path& candidate : {folder / "kovra-simulator.js", folder.parent_path() / "share" / "kovra" /
                                                                         "kovra-simulator.js"}) {
        // With an error_code the test does not throw; a place that cannot be examined is passed
        // over.
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) {
            return NameOfPath(candidate);
        }
    }
    return std::string();
}

}  // namespace kovra_tool
