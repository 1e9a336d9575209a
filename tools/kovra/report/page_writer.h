#ifndef KOVRA_TOOL_REPORT_PAGE_WRITER_H
#define KOVRA_TOOL_REPORT_PAGE_WRITER_H

// What every page of the report shares: its head, the links between the pages and
// the scripts at its end. Pages load their assets by relative paths only, so that the
// report opens from file:// without a server or the network.

#include <string>
#include <vector>

namespace kovra_tool {

struct PageFrame {
    std::string title;     // HTML text
    std::string root;      // the way up to DIR: "" or "../"
    std::string source;    // the defaults file's name, HTML text
    bool hasTree = false;  // link the tree page
    std::string treeName;  // the library tree file's name, as its bytes stand
};

// <!DOCTYPE html> up to the start of <main>.
std::string PageHead(const PageFrame& frame);
// From the end of <main> on; scripts are "report.js" and the like, under assets/.
std::string PageFoot(const PageFrame& frame, const std::vector<std::string>& scripts);

// Whether the tool carries an asset of that name.
bool HasAsset(const std::string& name);

}  // namespace kovra_tool

#endif
