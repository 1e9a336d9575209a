/*
 * Writes the report's list of components, split over as many pages as the size limit asks for. The
 * rows are built once to measure them and find where each page starts, then again while the pages
 * are written one after another. The summary of the whole model stands on the first page only, and
 * the links between the pages above and below each table. If the model has files of cases, the
 * rows, the table head and the summary all gain coverage figures.
 */
#include "report/index_page.h"

#include "report/html_text.h"

namespace kovra_tool {

namespace {

// Limits the rows even where their bytes would still fit the page.
constexpr std::size_t kMostRowsOnAPage = 5000;

std::string Number(long long n)
{
    return std::to_string(n);
}

// The first page carries no number, since the head of the other report pages links to index.html.
std::string IndexPageName(int page)
{
    return page == 1 ? "index.html" : "index-" + Number(page) + ".html";
}

// Called once to measure and once to write, so it must give the same text both times. Its cells
// must also keep the order and number of the head cells in WriteIndexPages.
std::string ComponentRow(const ReportModel& model, const ComponentFacts& facts)
{
    const bool utf8 = model.check.source.utf8;
    const std::string name = HtmlText(facts.component->GetName(), utf8);
    std::string parameters;
    for (std::size_t i = 0; i < facts.parameters.size(); ++i) {
        parameters += (i ? ", " : "") + HtmlText(facts.parameters[i], utf8);
    }
    const int errors = facts.Errors();
    const int warnings = facts.Warnings();
    std::string row = "<tr><td class=\"number\">" + Number(facts.number) + "</td><td><a href=\"components/" +
                      ComponentPageName(facts, 1) + "\">" + name + "</a></td><td class=\"number\">" +
                      Number(static_cast<long long>(facts.rules.size())) + "</td><td>" + parameters +
                      "</td><td class=\"number" + (errors ? " errors" : "") + "\">" + Number(errors) +
                      "</td><td class=\"number" + (warnings ? " warnings" : "") + "\">" + Number(warnings) + "</td>";
    if (!model.casesFiles.empty()) {
        const long long rules = static_cast<long long>(facts.rules.size());
        const int hit = facts.RulesHit();
        // The cell reads "3 of 8", which is no plain number, so data-value carries the share in
        // thousandths, here 375. A component without rules gets 0 and not a division by zero.
        row += "<td class=\"number\" data-value=\"" + Number(rules ? hit * 1000 / rules : 0) + "\">" + Number(hit) +
               " of " + Number(rules) + "</td><td class=\"number" + (facts.failedCases ? " errors" : "") + "\">" +
               Number(facts.cases) + (facts.failedCases ? " (" + Number(facts.failedCases) + " failed)" : "") + "</td>";
    }
    return row + "</tr>\n";
}

// Adds up the figures of all components. Findings outside any component are counted in as well, so
// the totals can be higher than the sums of the table's columns.
std::string Summary(const ReportModel& model)
{
    const bool utf8 = model.check.source.utf8;
    long long rules = 0;
    long long hit = 0;
    int errors = 0;
    int warnings = 0;
    for (const ComponentFacts& facts : model.components) {
        rules += static_cast<long long>(facts.rules.size());
        hit += facts.RulesHit();
        errors += facts.Errors();
        warnings += facts.Warnings();
    }
    for (const Finding* finding : model.fileFindings) {
        (finding->GetSeverity() == Severity::Error ? errors : warnings) += 1;
    }
    std::string html = "<h1>" + HtmlText(model.name, utf8) + "</h1>\n<p class=\"summary\">" +
                       Number(static_cast<long long>(model.components.size())) + " component" +
                       (model.components.size() == 1 ? "" : "s") + ", " + Number(rules) + " rule" +
                       (rules == 1 ? "" : "s") + "; kovra check: " + Number(errors) + " error" +
                       (errors == 1 ? "" : "s") + ", " + Number(warnings) + " warning" + (warnings == 1 ? "" : "s");
    if (!model.casesFiles.empty()) {
        html += "; " + Number(model.cases) + " case" + (model.cases == 1 ? "" : "s") + " from";
        for (const std::string& file : model.casesFiles) {
            html += " " + HtmlText(file, utf8);
        }
        html += " reach " + Number(hit) + " of " + Number(rules) + " rules";
    }
    html += ".</p>\n";
    if (!model.fileFindings.empty()) {
        html += "<h2>Findings outside the components</h2>\n<ul class=\"findings\">\n";
        for (const Finding* finding : model.fileFindings) {
            html += "<li>" + FindingHtml(*finding, utf8) + "</li>\n";
        }
        html += "</ul>\n";
    }
    if (!model.strayCases.empty()) {
        html += "<h2>Cases for components the file does not have</h2>\n<ul class=\"stray-cases\">\n";
        // Each entry gives file, line and the component name that the case asked for, so the case
        // can be found and corrected.
        for (const StrayCase& stray : model.strayCases) {
            html += "<li>" + HtmlText(stray.file, utf8) + ":" + Number(stray.c.line) + ": " +
                    HtmlText(stray.c.component, utf8) + "</li>\n";
        }
        html += "</ul>\n";
    }
    return html;
}

std::string Pager(int page, int pages)
{
    // A lone page needs no links, so the callers can add the result without a test of their own.
    if (pages == 1) {
        return std::string();
    }
    std::string html = "<nav class=\"pages\">Page";
    for (int p = 1; p <= pages; ++p) {
        html += p == page ? " <strong>" + Number(p) + "</strong>"
                          : " <a href=\"" + IndexPageName(p) + "\">" + Number(p) + "</a>";
    }
    return html + "</nav>\n";
}

}  // namespace

// Works in two passes because the links on the first page already need the final number of pages.
// It stops at the first page that cannot be created or committed, with the pages before it already
// committed.
bool WriteIndexPages(SiteFolder& site, const ReportModel& model, const PageFrame& frame,
                     const ReportSettings& settings, std::string& why)
{
    // The pages first by the size of their rows, then each written with the links to all.
    std::vector<std::size_t> firstOf{0};
    std::size_t filled = 0;
    for (std::size_t c = 0; c < model.components.size(); ++c) {
        const std::size_t size = ComponentRow(model, model.components[c]).size();
        // With a limit of 1000 bytes, rows of 400, 500 and 300 put two on the first page and the
        // third on the next. The test for a filled page lets a row above the limit have a page to
        // itself without an empty one before it. Only rows are measured, so a finished page is
        // somewhat larger than the limit.
        if (filled > 0 && (filled + size > settings.pageBytes || c - firstOf.back() == kMostRowsOnAPage)) {
            firstOf.push_back(c);
            filled = 0;
        }
        filled += size;
    }
    // Without components the list becomes 0, 0, which still makes one page, with an empty table.
    firstOf.push_back(model.components.size());
    const int pages = static_cast<int>(firstOf.size() - 1);
    const std::string summary = Summary(model);
    for (int page = 1; page <= pages; ++page) {
        std::unique_ptr<SiteFile> file = site.Create(IndexPageName(page), why);
        if (!file) {
            return false;
        }
        // A copy, so the page's title does not reach the caller's frame.
        PageFrame pageFrame = frame;
        pageFrame.title = "Components of " + frame.source + (pages > 1 ? " (page " + Number(page) + ")" : std::string());
        file->Write(PageHead(pageFrame));
        file->Write(page == 1 ? summary : "<h1>" + frame.source + "</h1>\n");
        file->Write(Pager(page, pages));
        std::string head = "<p><label for=\"filter\">Filter</label> <input type=\"search\" id=\"filter\" "
                           "placeholder=\"name or parameter\" autocomplete=\"off\"> <span class=\"shown\" "
                           "aria-live=\"polite\"></span></p>\n<table id=\"components\" class=\"sortable\">\n<thead><tr>"
                           "<th scope=\"col\" data-sort=\"number\">#</th><th scope=\"col\" data-sort=\"text\">Component</th>"
                           "<th scope=\"col\" data-sort=\"number\">Rules</th><th scope=\"col\" data-sort=\"text\">"
                           "Parameters</th><th scope=\"col\" data-sort=\"number\">Errors</th><th scope=\"col\" "
                           "data-sort=\"number\">Warnings</th>";
        // The same condition as in ComponentRow; if the two differed, head and rows would have
        // different numbers of columns.
        if (!model.casesFiles.empty()) {
            head += "<th scope=\"col\" data-sort=\"number\">Rules reached</th><th scope=\"col\" "
                    "data-sort=\"number\">Cases</th>";
        }
        file->Write(head + "</tr></thead>\n<tbody>\n");
        for (std::size_t c = firstOf[static_cast<std::size_t>(page - 1)]; c < firstOf[static_cast<std::size_t>(page)]; ++c) {
            file->Write(ComponentRow(model, model.components[c]));
        }
        file->Write("</tbody>\n</table>\n" + Pager(page, pages));
        file->Write(PageFoot(pageFrame, {"report.js"}));
        if (!file->Commit(why)) {
            return false;
        }
    }
    return true;
}

}  // namespace kovra_tool
