/*
 * Builds the HTML pages of one component as strings and writes them through the site folder. All
 * rows are rendered before any page is opened, because their sizes decide how many parts there
 * are, and page names and rule links depend on that number. The parts then go out in order, each
 * with its share of the rows and a full copy of the intro, the Simulate panel and the table data.
 * Text from the model passes through the HTML or JSON escaping helpers on its way in.
 */
#include "report/component_page.h"

#include "report/decision_table.h"
#include "report/html_text.h"

namespace kovra_tool {

namespace {

// Bigger tables than this are not put into the page for the simulator: their base64
// alone would pass the size of a page.
constexpr std::size_t kMostSimulatedTable = 600000;
// What a component page holds besides its rows, the table for the simulator and the
// parameters' names: its head and foot, the panels and the gaps and overlaps.
constexpr std::size_t kPageFrameBytes = 200000;
constexpr std::size_t kLongestName = 1000;  // the reader takes a line of 999 characters
constexpr std::size_t kLeastRowBytes = 500000;
// Only values that are actually offered use up this number; one longer than kLongestOption is
// passed over without counting.
constexpr std::size_t kMostOptions = 50;  // values offered for a parameter's input
constexpr std::size_t kLongestOption = 200;

std::string Number(long long n)
{
    return std::to_string(n);
}

struct RuleRow {
    std::size_t rule = 0;
    std::string html;
};

// Puts each entry in its own span, with a line break between them. Testing html for emptiness
// finds the first entry even if its text is empty, since the span tags are added anyway. No
// entries give an empty cell.
std::string CellsHtml(const std::vector<CellEntry>& entries, bool utf8)
{
    std::string html;
    for (const CellEntry& entry : entries) {
        html += std::string(html.empty() ? "" : "<br>") + (entry.alternative ? "<span class=\"alt\">" : "<span>") +
                HtmlText(entry.text, utf8) + "</span>";
    }
    return html;
}

// Renders rule r (0-based) as one table row. The cells must come in the order of TableHead's
// columns, with the hits cell present under the same withHits flag, or the columns shift. The
// outline must be that of the same rule.
std::string RuleRowHtml(const ReportModel& model, const ComponentFacts& facts, std::size_t r,
                        const ConditionOutline& outline, bool withHits)
{
    const bool utf8 = model.check.source.utf8;
    const RuleFacts& rule = facts.rules[r];
    CKovraComponentItem* item = facts.component->GetItem(static_cast<int>(r));
    const char* conditionText = item->GetCondition().GetCondition();
    // The library may hand back a null condition, from which a std::string must not be built; it
    // is treated as an empty one.
    const std::string condition = conditionText ? conditionText : "";
    const RuleCells cells = TabulateCondition(outline, facts.parameters);

    std::string classes = "rule";
    if (rule.dead) {
        classes += " dead";
    }
    // Without cases files the hits say nothing about the rule, so unreached is marked only when
    // hits are shown.
    if (withHits && rule.hits == 0) {
        classes += " unreached";
    }
    if (cells.alternatives) {
        classes += " alternatives";
    }
    // The row carries two numberings: data-rule is 0-based, while the id and the visible number
    // are 1-based. The first rule has data-rule 0 and id rule-1, and RuleLink builds its anchors
    // from the same 1-based form.
    std::string html = "<tr class=\"" + classes + "\" data-rule=\"" + Number(static_cast<long long>(r)) +
                       "\" id=\"rule-" + Number(static_cast<long long>(r + 1)) + "\"><th scope=\"row\">" +
                       Number(static_cast<long long>(r + 1)) + "</th>";
    if (withHits) {
        html += "<td class=\"hits\">" + Number(rule.hits) + "</td>";
    }
    for (const std::vector<CellEntry>& entries : cells.byParameter) {
        html += "<td class=\"cell\">" + CellsHtml(entries, utf8) + "</td>";
    }
    html += "<td class=\"cell other\">" + CellsHtml(cells.other, utf8) + "</td>";
    const char* file = item->GetFile();
    html += "<td class=\"drawing\">" + (file ? HtmlText(file, utf8) : std::string("<em>none</em>")) + "</td>";
    html += "<td class=\"where\">" + HtmlText(model.name, utf8) +
            (rule.line > 0 ? ":" + Number(rule.line) : std::string()) + "</td>";
    // The condition as written, and as the library groups it, one click away.
    html += "<td class=\"condition\">";
    // A negative root stands for a rule without a condition, which always holds.
    // WriteComponentPages uses the same test on the last rule to recognise a catch-all.
    if (outline.root < 0) {
        html += "<span class=\"catch-all\">always</span>";
    } else {
        const std::string grouped = RenderCondition(outline);
        html += "<details><summary><code>" + HtmlText(condition, utf8) + "</code></summary>";
        html += grouped.empty() ? std::string("<p>The library cannot read this condition to the end.</p>")
                                : "<p>Read as <code>" + HtmlText(grouped, utf8) + "</code></p>";
        html += "</details>";
    }
    html += "</td><td class=\"notes\">";
    if (rule.dead) {
        html += "<p class=\"reason\">" + HtmlText(rule.dead->message, utf8) + "</p>";
    }
    for (const Finding* finding : rule.findings) {
        // rule.dead may also be among the findings. It was printed above as the reason, so
        // comparing pointers keeps it from showing twice.
        if (finding != rule.dead) {
            html += FindingHtml(*finding, utf8);
        }
    }
    return html + "</td></tr>\n";
}

// Opens the table and its body but leaves both open; WriteComponentPages adds the rows and the
// closing tags. The columns must match the cells of RuleRowHtml.
std::string TableHead(const ComponentFacts& facts, bool withHits, bool utf8)
{
    std::string html = "<table class=\"decision\">\n<thead><tr><th scope=\"col\">Rule</th>";
    if (withHits) {
        html += "<th scope=\"col\">Hits</th>";
    }
    for (const std::string& parameter : facts.parameters) {
        html += "<th scope=\"col\" class=\"parameter\">" + HtmlText(parameter, utf8) + "</th>";
    }
    return html + "<th scope=\"col\">Other</th><th scope=\"col\">Drawing</th><th scope=\"col\">Where</th>"
                  "<th scope=\"col\">Condition</th><th scope=\"col\">Check</th></tr></thead>\n<tbody>\n";
}

// A values text as an example shows it: cut, at a character, where it would be long.
std::string ShownValues(const std::string& values, bool utf8)
{
    constexpr std::size_t kLongest = 1000;
    if (values.size() <= kLongest) {
        return HtmlText(values, utf8);
    }
    std::size_t cut = kLongest;
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut moves back to that
    // character's first byte. If a three-byte character fills bytes 999 to 1001, the cut goes from
    // 1000 to 999 and drops it whole. Reading values[cut] stays in range because the text is
    // longer than kLongest.
    while (utf8 && cut > 0 && (static_cast<unsigned char>(values[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    // The cut is made on the raw text and the escaping follows, so an escape sequence cannot be
    // split. The added bytes are an ellipsis in UTF-8.
    return HtmlText(values.substr(0, cut), utf8) + "\xE2\x80\xA6";
}

// Where a rule's row is, from a page of the component.
std::string RuleLink(const ComponentFacts& facts, const std::vector<int>& partOf, int rule)
{
    const std::string anchor = "#rule-" + Number(rule + 1);
    // Needs the final facts.parts and a partOf entry for the rule. For component number 7 in
    // several parts, rule index 41 in part 2 gives 7-2.html#rule-42; with a single part the anchor
    // alone is enough.
    return facts.parts == 1 ? anchor : ComponentPageName(facts, partOf[static_cast<std::size_t>(rule)]) + anchor;
}

// Renders the search result as one section. The lists in found may be shorter than its counts, so
// the text tells how many more there were. Rule links can point to any part, which is why partOf
// must cover all the rules before this is called.
std::string GapsHtml(const ComponentFacts& facts, const GapsAndOverlaps& found, const std::vector<int>& partOf,
                     bool catchAll, bool utf8)
{
    std::string html = "<section id=\"gaps\">\n<h2>Gaps and overlaps</h2>\n<p class=\"method\">The library decided " +
                       Number(found.tried) + " value set" + (found.tried == 1 ? "" : "s") +
                       (found.exhaustive ? ": every combination" : ", a bounded sample") +
                       " of the values the conditions compare with, values between and beyond them, BLANK, "
                       "a string no rule names and no value.</p>\n";
    if (!found.traced) {
        html += "<p class=\"error\">The library could not trace every pick (memory ran out).</p>\n";
    }
    // With a catch-all at the end no value is left without a rule, so the heading says that these
    // values reach only that last rule.
    html += std::string("<h3>") + (catchAll ? "Values only the last rule, the catch-all, takes" : "Values no rule takes") +
            "</h3>\n";
    if (found.gaps.empty()) {
        html += "<p class=\"none\">None found.</p>\n";
    } else {
        html += "<ul class=\"gaps\">\n";
        for (const std::string& values : found.gaps) {
            html += "<li><code>" + (values.empty() ? std::string("(no values)") : ShownValues(values, utf8)) +
                    "</code></li>\n";
        }
        html += "</ul>\n";
        // With a gapCount of 120 and 50 gaps listed, the line reads "and 70 more."
        if (found.gapCount > static_cast<int>(found.gaps.size())) {
            html += "<p class=\"more\">and " + Number(found.gapCount - static_cast<long long>(found.gaps.size())) +
                    " more.</p>\n";
        }
    }
    html += "<h3>Rules that both hold</h3>\n";
    if (found.overlaps.empty()) {
        html += "<p class=\"none\">None found.</p>\n";
    } else {
        html += "<table class=\"overlaps\">\n<thead><tr><th scope=\"col\">Rule</th><th scope=\"col\">and rule</th>"
                "<th scope=\"col\">both hold for</th><th scope=\"col\">which picks</th></tr></thead>\n<tbody>\n";
        // Rule indexes are 0-based here and in partOf; the label and the anchor add 1.
        auto link = [&](int rule) {
            return "<a href=\"" + RuleLink(facts, partOf, rule) + "\">rule " + Number(rule + 1) + "</a>";
        };
        for (const Overlap& o : found.overlaps) {
            html += "<tr><td>" + link(o.first) + "</td><td>" + link(o.second) + "</td><td><code>" +
                    ShownValues(o.values, utf8) + "</code></td><td>" + link(o.picked) + "</td></tr>\n";
        }
        html += "</tbody>\n</table>\n";
        if (found.overlapCount > static_cast<int>(found.overlaps.size())) {
            html += "<p class=\"more\">and " +
                    Number(found.overlapCount - static_cast<long long>(found.overlaps.size())) + " more pairs.</p>\n";
        }
    }
    return html + "</section>\n";
}

// Builds the panel, or a note in its place when the simulator is absent or the table is empty or
// too large. literals must have one entry per parameter, in the same order as facts.parameters.
std::string SimulateHtml(const ReportModel& model, const ComponentFacts& facts, const std::string& table,
                         const std::vector<ComparedLiterals>& literals, bool simulator)
{
    const bool utf8 = model.check.source.utf8;
    std::string html = "<section id=\"simulate\">\n<h2>Simulate</h2>\n";
    if (!simulator) {
        return html + "<p class=\"no-simulator\">This kovra has no simulator: the report was written without "
                      "kovra-simulator.js. <code>kovra pick</code> gives the same answer.</p>\n</section>\n";
    }
    // The size test has to agree with the one for simulated in WriteComponentPages, otherwise the
    // inputs could appear on a page that carries no table data.
    if (table.empty() || table.size() > kMostSimulatedTable) {
        return html + "<p class=\"no-simulator\">This component is too large to simulate in the page; "
                      "<code>kovra pick</code> gives the answer.</p>\n</section>\n";
    }
    // Each input offers the values the conditions compare its parameter with.
    html += "<div class=\"sim-inputs\">\n";
    for (std::size_t p = 0; p < facts.parameters.size(); ++p) {
        const std::string name = HtmlText(facts.parameters[p], utf8);
        // Ids are numbered by position, so they stay unique and valid whatever characters the
        // parameter names hold.
        const std::string list = "values-" + Number(static_cast<long long>(p + 1));
        html += "<label>" + name + " <input type=\"text\" data-parameter=\"" + name + "\" list=\"" + list +
                "\" autocomplete=\"off\" spellcheck=\"false\"></label>\n<datalist id=\"" + list + "\">";
        std::size_t options = 0;
        auto offer = [&](const std::string& value) {
            // The length test comes first, so a value that is too long does not advance the count.
            // Numbers are offered before strings: with 45 numbers and 10 strings, all short
            // enough, the first 5 strings still get in.
            if (value.size() <= kLongestOption && options++ < kMostOptions) {
                html += "<option value=\"" + HtmlText(value, utf8) + "\">";
            }
        };
        for (const auto& number : literals[p].numbers) {
            offer(number.second);
        }
        for (const std::string& text : literals[p].strings) {
            offer(text);
        }
        html += "</datalist>\n";
    }
    html += "</div>\n<label for=\"sim-values\">Values</label>\n"
            "<textarea id=\"sim-values\" rows=\"2\" spellcheck=\"false\"></textarea>\n"
            "<output id=\"sim-result\" for=\"sim-values\"></output>\n</section>\n";
    return html;
}

// Embeds the data for the page's scripts as a JSON script element. The Base64 alphabet has no
// quotes, backslashes or angle brackets, so the table needs no escaping; the names go through
// ScriptJsonString.
std::string ComponentJson(const ReportModel& model, const ComponentFacts& facts, const std::string& table)
{
    const bool utf8 = model.check.source.utf8;
    std::string json = "<script type=\"application/json\" id=\"kovra-component\">{\"name\": " +
                       ScriptJsonString(facts.component->GetName(), utf8) + ", \"utf8\": " +
                       (utf8 ? "true" : "false") + ", \"table64\": \"" + Base64(table) + "\", \"parameters\": [";
    for (std::size_t p = 0; p < facts.parameters.size(); ++p) {
        json += (p ? ", " : "") + ScriptJsonString(facts.parameters[p], utf8);
    }
    return json + "]}</script>\n";
}

std::string FindingsHtml(const std::vector<const Finding*>& findings, bool utf8)
{
    // Returning nothing keeps an empty list element off the page.
    if (findings.empty()) {
        return std::string();
    }
    std::string html = "<ul class=\"findings\">\n";
    for (const Finding* finding : findings) {
        html += "<li>" + FindingHtml(*finding, utf8) + "</li>\n";
    }
    return html + "</ul>\n";
}

}  // namespace

// The name changes with facts.parts: component number 3 is 3.html as one part, but 3-1.html and
// 3-2.html as two. Names made before WriteComponentPages has set the count may therefore differ
// from the files it writes.
std::string ComponentPageName(const ComponentFacts& facts, int part)
{
    return Number(facts.number) + (facts.parts > 1 ? "-" + Number(part) : std::string()) + ".html";
}

std::string FindingHtml(const Finding& finding, bool utf8)
{
    // The severity word is used unescaped as a CSS class, so it has to be a plain word that the
    // style sheet can match.
    const char* severity = SeverityWord(finding.GetSeverity());
    // A line of 0 or less means that no line is known, and the prefix is left out.
    return std::string("<span class=\"finding ") + severity + "\">" +
           (finding.line > 0 ? "line " + Number(finding.line) + ": " : std::string()) + HtmlText(finding.message, utf8) +
           " <span class=\"check\">[" + HtmlText(finding.check, utf8) + "]</span></span>";
}

// Works in two stages: it prepares the rows, the part numbers and the gaps, then writes and
// commits one page after another. On a failure it stops at once; pages committed before stay
// committed, and facts.parts has already been set.
bool WriteComponentPages(SiteFolder& site, const ReportModel& model, ComponentFacts& facts, const PageFrame& frame,
                         const ReportSettings& settings, std::string& why)
{
    const bool utf8 = model.check.source.utf8;
    const bool withHits = !model.casesFiles.empty();
    // Outlines are kept in rule order, one per rule, even for an empty condition. The rows, the
    // gap search and the compared values all use this list, so leaving one out would pair rules
    // with the wrong conditions.
    std::vector<ConditionOutline> outlines;
    outlines.reserve(facts.rules.size());
    for (std::size_t r = 0; r < facts.rules.size(); ++r) {
        const char* condition = facts.component->GetItem(static_cast<int>(r))->GetCondition().GetCondition();
        outlines.push_back(OutlineCondition(condition ? condition : ""));
    }
    const std::string table = TableBytes(model, facts);
    const bool simulated = !table.empty() && table.size() <= kMostSimulatedTable;
    const std::string json = simulated ? ComponentJson(model, facts, table) : std::string();
    const GapsAndOverlaps found = FindGapsAndOverlaps(*facts.component, outlines, facts.parameters, settings.search);
    const std::vector<ComparedLiterals> literals = LiteralsOf(outlines, facts.parameters);
    // The rows first, to know where the page splits: each part has the rest of the page
    // too (its head, the Simulate panel and the table for it), the first the gaps.
    const std::size_t rest = json.size() + kPageFrameBytes + 2 * facts.parameters.size() * kLongestName;
    // With 1900000 bytes per page, no parameters and no table data, rest is 200000 and 1700000
    // bytes remain for rows. When rest takes up nearly everything, the floor of 500000 applies,
    // which also keeps the unsigned subtraction from wrapping around.
    const std::size_t rowBytes = settings.pageBytes > rest + kLeastRowBytes ? settings.pageBytes - rest : kLeastRowBytes;
    std::vector<std::string> rows;
    std::vector<int> partOf;
    std::size_t filled = 0;
    int part = 1;
    for (std::size_t r = 0; r < facts.rules.size(); ++r) {
        rows.push_back(RuleRowHtml(model, facts, r, outlines[r], withHits));
        // Testing filled first lets a row larger than the limit have a part to itself without an
        // empty part before it. With a limit of 500000, rows of 300000, 150000 and 100000 bytes
        // fall into parts 1, 1 and 2.
        if (filled > 0 && filled + rows.back().size() > rowBytes) {
            ++part;
            filled = 0;
        }
        filled += rows.back().size();
        partOf.push_back(part);
    }
    // Must be set before GapsHtml and the page loop, since both build page names from it. A
    // component without rules still has part 1 and so gets one page.
    facts.parts = part;
    const std::string gaps = GapsHtml(facts, found, partOf, !outlines.empty() && outlines.back().root < 0, utf8);

    const std::string name = HtmlText(facts.component->GetName(), utf8);
    // Runs on across the pages. Part numbers never decrease along the rows, so each page takes up
    // where the last one stopped and every row is written once.
    std::size_t next = 0;
    for (int p = 1; p <= facts.parts; ++p) {
        std::unique_ptr<SiteFile> file = site.Create("components/" + ComponentPageName(facts, p), why);
        if (!file) {
            return false;
        }
        // A fresh copy for each part, so the title with its part number does not carry over into
        // the shared frame.
        PageFrame pageFrame = frame;
        pageFrame.title = name + (facts.parts > 1 ? " (part " + Number(p) + ")" : std::string()) + " \xE2\x80\x94 " +
                          frame.source;
        file->Write(PageHead(pageFrame));
        std::string intro = "<h1>" + name + "</h1>\n<p class=\"summary\">" + Number(static_cast<long long>(facts.rules.size())) +
                            " rule" + (facts.rules.size() == 1 ? "" : "s") + ", parameters: ";
        for (std::size_t i = 0; i < facts.parameters.size(); ++i) {
            intro += (i ? ", " : "") + HtmlText(facts.parameters[i], utf8);
        }
        if (facts.parameters.empty()) {
            intro += "none";
        }
        if (withHits) {
            intro += "; cases: " + Number(facts.cases) + " (" + Number(facts.failedCases) + " failed), rules reached: " +
                     Number(facts.RulesHit()) + " of " + Number(static_cast<long long>(facts.rules.size()));
        }
        intro += "</p>\n";
        if (facts.parts > 1) {
            intro += "<nav class=\"parts\">Part";
            for (int q = 1; q <= facts.parts; ++q) {
                intro += q == p ? " <strong>" + Number(q) + "</strong>"
                                : " <a href=\"" + ComponentPageName(facts, q) + "\">" + Number(q) + "</a>";
            }
            intro += "</nav>\n";
        }
        intro += FindingsHtml(facts.findings, utf8);
        file->Write(intro);
        file->Write("<section id=\"rules\">\n<h2>Decision table</h2>\n<p class=\"legend\">First hit: the rules are "
                    "tried from the top and the first that holds gives the drawing.</p>\n" +
                    TableHead(facts, withHits, utf8));
        for (; next < rows.size() && partOf[next] == p; ++next) {
            file->Write(rows[next]);
            // Swapping with an empty string gives the row's memory back at once, where clear()
            // could keep the buffer. The rows of a large component would otherwise all stay in
            // memory until the end.
            std::string().swap(rows[next]);
        }
        file->Write("</tbody>\n</table>\n</section>\n");
        file->Write(SimulateHtml(model, facts, table, literals, settings.simulator));
        // Gaps and overlaps concern the whole component and appear once, on the first part; their
        // links lead to the rows on the other parts.
        if (p == 1) {
            file->Write(gaps);
        }
        // Repeated on every part, as each has its own Simulate panel; the string is empty when the
        // table is missing or too large.
        file->Write(json);
        std::vector<std::string> scripts{"report.js"};
        if (settings.simulator) {
            scripts.push_back("kovra-simulator.js");
        }
        // Named only when it is among the embedded assets, so that a page does not ask for a
        // script the report lacks.
        if (HasAsset("simulate.js")) {
            scripts.push_back("simulate.js");
        }
        file->Write(PageFoot(pageFrame, scripts));
        if (!file->Commit(why)) {
            return false;
        }
    }
    return true;
}

}  // namespace kovra_tool
