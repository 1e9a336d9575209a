#ifndef KOVRA_TOOL_REPORT_COMPONENT_PAGE_H
#define KOVRA_TOOL_REPORT_COMPONENT_PAGE_H

// A component's page: its decision table, its findings, its gaps and overlaps and the
// Simulate panel; split into parts where one page would grow past the size limit.

#include <string>

#include "report/gaps_overlaps.h"
#include "report/page_writer.h"
#include "report/report_model.h"
#include "report/site_folder.h"

namespace kovra_tool {

struct ReportSettings {
    std::size_t pageBytes = 1900000;  // no page grows past this, but by one row
    SearchBounds search;
    bool simulator = false;           // the report carries kovra-simulator.js
};

// The page name of a component's part (1-based), under components/.
std::string ComponentPageName(const ComponentFacts& facts, int part);

// Writes the component's pages and sets facts.parts; false, with why, when one cannot be written.
bool WriteComponentPages(SiteFolder& site, const ReportModel& model, ComponentFacts& facts,
                         const PageFrame& frame, const ReportSettings& settings, std::string& why);

// The finding as one line of HTML: its check, severity and message.
std::string FindingHtml(const Finding& finding, bool utf8);

}  // namespace kovra_tool

#endif
