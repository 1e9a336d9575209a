/*
 * Builds the common start and end of a report page and looks up the names of built-in assets.
 */
#include "report/page_writer.h"

#include "report/assets.h"

namespace kovra_tool {

// Leaves body and main open for the page's content, which PageFoot must follow. Title, source and
// root go into the markup as they are, so the caller has to pass them already escaped.
std::string PageHead(const PageFrame& frame)
{
    std::string head = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta name=\"generator\" content=\"kovra report\">\n<title>" +
                       frame.title + "</title>\n<link rel=\"stylesheet\" href=\"" + frame.root +
                       "assets/report.css\">\n</head>\n<body>\n<header>\n<nav><a href=\"" + frame.root +
                       "index.html\">Components</a>";
    if (frame.hasTree) {
        head += " <a href=\"" + frame.root + "tree.html\">Library tree</a>";
    }
    head += "</nav>\n<p class=\"source\">" + frame.source + "</p>\n</header>\n<main>\n";
    return head;
}

std::string PageFoot(const PageFrame& frame, const std::vector<std::string>& scripts)
{
    std::string foot = "</main>\n";
    // The scripts stand after the content in the order given, so they run once the elements above
    // them exist.
    for (const std::string& script : scripts) {
        foot += "<script src=\"" + frame.root + "assets/" + script + "\"></script>\n";
    }
    return foot + "</body>\n</html>\n";
}

// Compares the whole name, case included, with each entry of the asset table.
bool HasAsset(const std::string& name)
{
    for (std::size_t i = 0; i < kReportAssetCount; ++i) {
        if (name == kReportAssets[i].name) {
            return true;
        }
    }
    return false;
}

}  // namespace kovra_tool
