// kovra report: a static site of HTML pages on a defaults file, its library tree and
// its cases, that opens from file:// in any browser.

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "input_file.h"
#include "parallel.h"
#include "report/assets.h"
#include "report/component_page.h"
#include "report/html_text.h"
#include "report/index_page.h"
#include "report/simulator_file.h"
#include "report/tree_page.h"
#include "suggest.h"

namespace kovra_tool {

namespace {

// Rule evaluations of the gaps and overlaps search over the whole file, and the value
// sets a component gets at least.
constexpr std::size_t kFileRuleEvaluations = 10000000;
// The floor outweighs the budget above once a file has more than 1,250,000 rules, since 10,000,000
// / 1,250,000 is 8.
constexpr std::size_t kLeastValueSets = 8;

// The components a thread writing component pages takes at least.
constexpr std::size_t kComponentsAWorker = 64;

// Filled by ParseReportArgs. An empty tree or simulator means none was named, and "-" as the
// defaults file, the tree or a case stands for standard input.
struct ReportArgs {
    std::string defaults;
    std::string tree;
    std::vector<std::string> cases;
    std::string out;
    std::string simulator;
};

// The options take their value as the next argument or after "="; --cases takes every
// argument up to the next option.
bool ParseReportArgs(const std::vector<std::string>& args, ReportArgs& out)
{
    std::vector<std::string> positional;
    bool flagsEnded = false;
    // True from --cases until the next option or "--". A defaults file placed straight after the
    // cases would be taken as one more case; in "--cases a.txt -o site d.txt" the -o ends the
    // list, so d.txt is positional.
    bool inCases = false;
    bool sawCases = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is shorter than two characters, so it counts as a file name and not as an
        // option. After "--" nothing is an option any more, which lets file names begin with a
        // dash.
        const bool isOption = !flagsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            (inCases ? out.cases : positional).push_back(arg);
            continue;
        }
        // Reset before the test for "--", so that ends the list too: "--cases a.txt -- d.txt"
        // gives one case and the defaults file d.txt.
        inCases = false;
        if (arg == "--") {
            flagsEnded = true;
            continue;
        }
        // Only the first "=" splits, so "--tree=a=b" gives the value "a=b". Without one, find
        // returns npos and substr yields the whole argument as the name.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::string* target = name == "--tree" ? &out.tree : name == "-o" || name == "--output" ? &out.out
                            : name == "--simulator" ? &out.simulator : nullptr;
        // Kept apart from the options with a target because it appends to a list: "--cases=a.txt
        // b.txt" collects both files, and a second --cases adds to the first.
        if (name == "--cases") {
            if (equals != std::string::npos) {
                out.cases.push_back(arg.substr(equals + 1));
            }
            inCases = true;
            sawCases = true;
            continue;
        }
        if (!target) {
            UsageError(kReportCommand, "unknown option " + arg +
                       DidYouMean(name, {"--tree", "--cases", "--output", "--simulator"}));
            return false;
        }
        // The next argument is taken whatever it begins with, so "--tree -" reads standard input.
        // Advancing i keeps the loop from seeing the value again as an argument of its own.
        if (equals != std::string::npos) {
            *target = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            *target = args[++i];
        } else {
            UsageError(kReportCommand, name + " needs a value");
            return false;
        }
    }
    if (positional.size() != 1) {
        UsageError(kReportCommand, positional.empty() ? "needs a defaults file" : "takes one defaults file");
        return false;
    }
    if (out.out.empty()) {
        UsageError(kReportCommand, "needs -o DIR, the folder to write the report into");
        return false;
    }
    out.defaults = positional[0];
    // Catches --cases followed at once by another option or by the end of the arguments; without
    // sawCases this would look the same as no --cases at all.
    if (sawCases && out.cases.empty()) {
        UsageError(kReportCommand, "--cases needs a cases file");
        return false;
    }
    // Standard input can be read through only once. Each comparison adds 0 or 1, so "-" as the
    // defaults file and again after --tree gives 2 and is refused.
    const std::size_t fromInput = static_cast<std::size_t>(std::count(out.cases.begin(), out.cases.end(), "-")) +
                                  (out.defaults == "-") + (out.tree == "-");
    if (fromInput > 1) {
        UsageError(kReportCommand, "standard input can be only one of the files");
        return false;
    }
    return true;
}

// The component pages, several at once: each component's page is made from that
// component alone, which one thread uses at a time. why names the first page that
// cannot be written.
bool WriteAllComponentPages(SiteFolder& site, ReportModel& model, const PageFrame& frame,
                            const ReportSettings& settings, std::string& why)
{
    // Component pages lie one folder down, in components/, so their copy of the frame leads back
    // to the root of the site; the caller's frame stays as it is for the index and the tree.
    PageFrame componentFrame = frame;
    componentFrame.root = "../";
    std::atomic<bool> failed{false};
    std::mutex firstFailure;
    InParallel(model.components.size(), kComponentsAWorker, [&](std::size_t begin, std::size_t end) {
        std::string reason;
        // A failure in one worker stops the others before their next component, not in the middle
        // of one.
        for (std::size_t c = begin; c < end && !failed; ++c) {
            ComponentFacts& facts = model.components[c];
            if (!WriteComponentPages(site, model, facts, componentFrame, settings, reason)) {
                // The second look at failed, under the lock, lets just one worker set why when
                // several fail together. That is the first failure in time, not the one with the
                // lowest index.
                const std::lock_guard<std::mutex> lock(firstFailure);
                if (!failed) {
                    why = "components/" + ComponentPageName(facts, 1) + ": " + reason;
                    failed = true;
                }
            }
        }
    });
    return !failed;
}

int RunReport(const std::vector<std::string>& args)
{
    ReportArgs parsed;
    if (!ParseReportArgs(args, parsed)) {
        return kExitUsage;
    }
    // The defaults file, the cases, the tree and the simulator are all read before the output
    // folder is opened, so an unreadable one ends the run before anything is written there.
    ReportModel model;
    if (!LoadReportModel(parsed.defaults, parsed.cases, model)) {
        return kExitUsage;
    }
    InputFile tree;
    if (!parsed.tree.empty() && !LoadInput(parsed.tree, tree)) {
        return kExitUsage;
    }
    const std::string simulatorPath = FindSimulator(parsed.simulator);
    std::string simulator;
    if (!simulatorPath.empty() && !LoadInputFile(simulatorPath, simulator)) {
        return kExitUsage;
    }
    if (simulatorPath.empty()) {
        std::fprintf(stderr, "kovra: report: this kovra has no simulator (kovra-simulator.js); the Simulate "
                             "panels say so\n");
    }

    SiteFolder site;
    std::string why;
    if (!site.Open(parsed.out, why)) {
        return Fail(kExitUsage, parsed.out + ": " + why);
    }
    auto failed = [&](const std::string& name) { return Fail(kExitUsage, parsed.out + "/" + name + ": " + why); };
    for (std::size_t i = 0; i < kReportAssetCount; ++i) {
        const ReportAsset& asset = kReportAssets[i];
        const std::string name = std::string("assets/") + asset.name;
        if (!site.WriteFile(name, std::string_view(reinterpret_cast<const char*>(asset.bytes), asset.size), why)) {
            return failed(name);
        }
    }
    if (!simulator.empty() && !site.WriteFile("assets/kovra-simulator.js", simulator, why)) {
        return failed("assets/kovra-simulator.js");
    }

    ReportSettings settings;
    // Follows the bytes and not the path, the same condition as for the copy above, so the pages
    // and the assets folder agree.
    settings.simulator = !simulator.empty();
    // The search for gaps and overlaps is bounded over the whole file too, so that a file
    // of a hundred thousand components gets a smaller sample of each.
    std::size_t rules = 0;
    for (const ComponentFacts& facts : model.components) {
        rules += facts.rules.size();
    }
    // The budget counts one evaluation per rule and value set: 100,000 rules allow 10,000,000 /
    // 100,000 = 100 sets, while 2,000,000 rules would allow 5 and are raised to 8. The value
    // already in the settings stays the upper limit, and the inner max avoids a division by zero
    // in a file without rules.
    settings.search.valueSets = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(settings.search.valueSets),
        std::max(kLeastValueSets, kFileRuleEvaluations / std::max<std::size_t>(rules, 1))));
    PageFrame frame;
    frame.source = HtmlText(model.name, model.check.source.utf8);
    frame.hasTree = !parsed.tree.empty();
    frame.treeName = ShownFileName(tree);
    // On failure why already names the page, so the failed lambda, which would add a name of its
    // own, is not used.
    if (!WriteAllComponentPages(site, model, frame, settings, why)) {
        return Fail(kExitUsage, parsed.out + "/" + why);
    }
    std::size_t pages = 0;
    for (const ComponentFacts& facts : model.components) {
        pages += static_cast<std::size_t>(facts.parts);
    }
    if (!WriteIndexPages(site, model, frame, settings, why)) {
        return failed("index.html");
    }
    if (frame.hasTree && !WriteTreePage(site, model, tree.libraryPath, tree.bytes, frame, why)) {
        return failed("tree.html");
    }
    if (!site.Finish(why)) {
        return failed(".kovra-report");
    }
    std::printf("%s: %zu component page%s%s\n", parsed.out.c_str(), pages, pages == 1 ? "" : "s",
                frame.hasTree ? ", the index and the tree" : " and the index");
    return kExitOk;
}

}  // namespace

const Command kReportCommand = {
    "report",
    "kovra report DEFAULTS [--tree LIBRARY] [--cases FILE...] [--simulator FILE] -o DIR",
    "Writes a static site of HTML pages on the defaults file DEFAULTS into the folder\n"
    "DIR, made if needed; it opens from file:// in any browser, without a server or the\n"
    "network. DIR/index.html lists every component with its rules, parameters, the\n"
    "findings of kovra check and, with --cases, the rules the cases reach; each\n"
    "component has a page under DIR/components/ with its decision table (the rules in\n"
    "first-hit order, a column per parameter), the values only its catch-all (or no\n"
    "rule) takes, the pairs of rules that both hold, and a Simulate panel that runs the\n"
    "library itself, built as WebAssembly.\n\n"
    "  --tree LIBRARY    also write DIR/tree.html: the library tree, the drawings no rule\n"
    "                    picks and the rules whose drawing the tree does not list.\n"
    "  --cases FILE...   cases files as kovra test reads them: hits per rule, and the\n"
    "                    rules no case reaches dimmed.\n"
    "  --simulator FILE  the kovra-simulator.js to copy into the report; by default the\n"
    "                    one beside kovra or in ../share/kovra/. Without one the report\n"
    "                    is written all the same and the Simulate panels say so.\n"
    "  -o DIR            the folder to write into. Files there are replaced only when\n"
    "                    they are an earlier report's; DIR must not be another file.\n\n"
    "Exit status: 0 the report is written, 2 bad usage or a file that cannot be read or\n"
    "written.\n",
    RunReport,
};

}  // namespace kovra_tool
