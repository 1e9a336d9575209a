#ifndef KOVRA_TOOL_REPORT_TREE_PAGE_H
#define KOVRA_TOOL_REPORT_TREE_PAGE_H

// The library tree page: the categories and drawings as the host builds the tree, and
// the cross-check with the defaults file: drawings no rule picks, and rules whose
// drawing the tree does not list.

#include <string>

#include "report/component_page.h"

namespace kovra_tool {

// Writes tree.html for the library tree file, which the library reads by libraryPath;
// false, with why, when the file gives no tree (the library's reason) or the page cannot be
// written.
bool WriteTreePage(SiteFolder& site, const ReportModel& model, const std::string& libraryPath,
                   const std::string& treeBytes, const PageFrame& frame, std::string& why);

}  // namespace kovra_tool

#endif
