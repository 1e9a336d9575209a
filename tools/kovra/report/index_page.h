#ifndef KOVRA_TOOL_REPORT_INDEX_PAGE_H
#define KOVRA_TOOL_REPORT_INDEX_PAGE_H

// The report's index: a row per component with its rules, parameters, findings and
// coverage, paged (index.html, index-2.html, ...) where one page would grow too large.

#include <string>

#include "report/component_page.h"

namespace kovra_tool {

// Writes the index pages after the component pages (which tell how each is split);
// false, with why, when one cannot be written.
bool WriteIndexPages(SiteFolder& site, const ReportModel& model, const PageFrame& frame,
                     const ReportSettings& settings, std::string& why);

}  // namespace kovra_tool

#endif
