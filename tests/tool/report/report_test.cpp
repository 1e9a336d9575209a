// kovra report run as a process: the pages it writes for a small corpus against golden
// copies, byte for byte, and what no page may hold or overwrite. Arguments: the
// program, then the folder of this test (corpus/ and golden/ in it). With
// KOVRA_UPDATE_GOLDEN set, the golden pages are written from the run instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

using kovra::test::ReadBytes;
using kovra::test::WriteBytes;

std::string g_kovra;
fs::path g_here;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs kovra with the arguments, capturing both streams.
Outcome Kovra(const std::vector<std::string>& args)
{
    const int status = kovra::test::RunCapturing(g_kovra, args, "report.out", "report.err");
    Outcome run{status, ReadBytes("report.out"), ReadBytes("report.err")};
    run.out.erase(std::remove(run.out.begin(), run.out.end(), '\r'), run.out.end());
    run.err.erase(std::remove(run.err.begin(), run.err.end(), '\r'), run.err.end());
    return run;
}

std::string Corpus(const char* name)
{
    return (g_here / "corpus" / name).string();
}

// A fresh folder of the test's own.
fs::path Scratch()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = fs::path("scratch") / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Every file under folder by its path relative to it, "/" between the parts.
std::map<std::string, std::string> FilesUnder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    if (!fs::is_directory(folder)) {
        return files;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).generic_string()] = ReadBytes(entry.path());
        }
    }
    return files;
}

std::vector<std::string> Pages(const std::map<std::string, std::string>& files)
{
    std::vector<std::string> pages;
    for (const auto& [name, bytes] : files) {
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0) {
            pages.push_back(bytes);
        }
    }
    return pages;
}

std::string Unescaped(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::char_traits<char>::length(entity), plain);
        }
    }
    return text;
}

std::size_t CountOf(const std::string& text, const std::string& needle)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

std::string FromBase64(const std::string& text)
{
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const std::size_t digit = digits.find(c);
        if (digit == std::string::npos) {
            break;
        }
        value = value << 6 | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return bytes;
}

// --- Golden pages ------------------------------------------------------------------

struct GoldenRun {
    const char* name;
    std::vector<std::string> args;  // -o DIR follows
};

TEST(ReportGolden, EveryWrittenFileMatchesItsGoldenBytes)
{
    const GoldenRun runs[] = {
        // UTF-8 names, cases (one failing, one for a component the file lacks), a tree
        // and a simulator, so that every section of every page shows.
        {"names", {Corpus("names.tbl"), "--tree", Corpus("names-tree.tbl"), "--cases", Corpus("names.cases"),
                   "--simulator", Corpus("simulator.js")}},
        // Windows-1252 bytes with markup and script in every text.
        {"latin1", {Corpus("latin1.tbl"), "--simulator", Corpus("simulator.js")}},
        // A byte-order mark, which hides the first table from the reader.
        {"bom", {Corpus("bom.tbl"), "--simulator", Corpus("simulator.js")}},
    };
    const bool update = std::getenv("KOVRA_UPDATE_GOLDEN") != nullptr;
    const fs::path scratch = Scratch();
    for (const GoldenRun& run : runs) {
        SCOPED_TRACE(run.name);
        const fs::path out = scratch / run.name;
        std::vector<std::string> args{"report"};
        args.insert(args.end(), run.args.begin(), run.args.end());
        args.insert(args.end(), {"-o", out.string()});
        const Outcome outcome = Kovra(args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        std::map<std::string, std::string> written = FilesUnder(out);
        // The assets are the tool's own files byte for byte, and the simulator the one given;
        // the golden pages are what the report makes of the corpus.
        EXPECT_TRUE(written["assets/kovra-simulator.js"] == ReadBytes(Corpus("simulator.js")));
        written.erase("assets/kovra-simulator.js");
        for (const char* asset : {"report.css", "report.js", "simulate.js"}) {
            const std::string name = std::string("assets/") + asset;
            EXPECT_TRUE(written[name] == ReadBytes(fs::path(KOVRA_REPORT_ASSETS_DIR) / asset)) << name;
            written.erase(name);
        }
        const fs::path golden = g_here / "golden" / run.name;
        if (update) {
            fs::remove_all(golden);
            for (const auto& [name, bytes] : written) {
                fs::create_directories((golden / name).parent_path());
                WriteBytes(golden / name, bytes);
            }
            continue;
        }
        const std::map<std::string, std::string> expected = FilesUnder(golden);
        std::vector<std::string> writtenNames;
        std::vector<std::string> expectedNames;
        for (const auto& file : written) {
            writtenNames.push_back(file.first);
        }
        for (const auto& file : expected) {
            expectedNames.push_back(file.first);
        }
        EXPECT_EQ(writtenNames, expectedNames);
        for (const auto& [name, bytes] : expected) {
            const auto it = written.find(name);
            if (it != written.end()) {
                EXPECT_TRUE(it->second == bytes) << name << " differs from its golden copy; KOVRA_UPDATE_GOLDEN=1 "
                                                            "rewrites the golden pages";
            }
        }
    }
}

// --- What a hostile file cannot do -------------------------------------------------

TEST(ReportText, MarkupAndScriptInTheFileStayText)
{
    const fs::path out = Scratch() / "site";
    ASSERT_EQ(Kovra({"report", Corpus("latin1.tbl"), "-o", out.string()}).status, 0);
    const std::vector<std::string> pages = Pages(FilesUnder(out));
    ASSERT_FALSE(pages.empty());
    const std::regex allowedScript(
        R"(^<script (src="(\.\./)?assets/[a-z.-]+\.js"></script>|type="application/json" id="kovra-component">))");
    for (const std::string& page : pages) {
        for (std::size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1)) {
            EXPECT_TRUE(std::regex_search(page.substr(at, 200), allowedScript)) << page.substr(at, 200);
        }
        EXPECT_EQ(page.find("<img"), std::string::npos);
        EXPECT_EQ(page.find("<script>"), std::string::npos);
        // Windows-1252 bytes come out as their characters in UTF-8: é, ß and the euro sign.
        EXPECT_EQ(page.find('\xE9'), std::string::npos);
    }
    const std::string component = ReadBytes(out / "components" / "1.html");
    EXPECT_NE(component.find("flansch-\xC3\xA9l\xC3\xA9ment.dwg"), std::string::npos);
    EXPECT_NE(component.find("flansch-\xE2\x82\xAC.dwg"), std::string::npos);
}

TEST(ReportText, TheSimulatorGetsTheTableAsItsBytesStand)
{
    const fs::path out = Scratch() / "site";
    for (const char* file : {"latin1.tbl", "names.tbl"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(Kovra({"report", Corpus(file), "-o", out.string()}).status, 0);
        const std::string source = ReadBytes(Corpus(file));
        const std::string page = ReadBytes(out / "components" / "1.html");
        const std::string open = "id=\"kovra-component\">";
        const std::size_t json = page.find(open);
        ASSERT_NE(json, std::string::npos);
        const std::size_t end = page.find("</script>", json);
        const std::string text = page.substr(json + open.size(), end - json - open.size());
        const std::size_t table = text.find("\"table64\": \"");
        ASSERT_NE(table, std::string::npos);
        const std::string bytes = FromBase64(text.substr(table + 12));
        // The first table: from its TABLE line to its END line with its line end.
        EXPECT_EQ(bytes, source.substr(0, source.find("END\r\n") + 5));
        EXPECT_EQ(text.find('<'), std::string::npos) << text;
    }
}

// --- What the pages say agrees with the library ------------------------------------

// The values of every gap (only the catch-all, or no rule, takes them) and of every
// overlap (the first rule of the pair takes them) as kovra pick decides them.
TEST(ReportAnalysis, GapAndOverlapExamplesPickAsThePageSays)
{
    const fs::path out = Scratch() / "site";
    ASSERT_EQ(Kovra({"report", Corpus("names.tbl"), "-o", out.string()}).status, 0);
    struct Component {
        const char* file;
        const char* name;
        const char* catchAll;  // the last rule's drawing when it always holds; "" when none
        std::vector<std::string> drawings;
    };
    const Component components[] = {
        {"1.html", "PUMPE", "pumpe.dwg",
         {"pumpe-leer.dwg", "kreisel-klein.dwg", "kreisel-gro\xC3\x9F.dwg", "zahnrad-edelstahl.dwg", "zahnrad.dwg",
          "zahnrad-doppelt.dwg", "pumpe.dwg"}},
        {"2.html", "VENTIL", "", {"ventil-klein.dwg", "ventil-mittel.dwg", "ventil-gro\xC3\x9F.dwg"}},
    };
    const std::regex gap(R"(<li><code>([^<]*)</code></li>)");
    const std::regex overlap(R"re(<tr><td><a href="#rule-(\d+)">rule \d+</a></td><td><a href="#rule-(\d+)">rule \d+</a></td>)re"
                             R"re(<td><code>([^<]*)</code></td><td><a href="#rule-(\d+)">)re");
    for (const Component& c : components) {
        SCOPED_TRACE(c.name);
        const std::string page = ReadBytes(out / "components" / c.file);
        const std::size_t section = page.find("<section id=\"gaps\">");
        ASSERT_NE(section, std::string::npos);
        const std::string gaps = page.substr(section);
        int examples = 0;
        for (std::sregex_iterator it(gaps.begin(), gaps.end(), gap), end; it != end; ++it, ++examples) {
            const Outcome pick = Kovra({"pick", Corpus("names.tbl"), c.name, Unescaped((*it)[1])});
            if (*c.catchAll) {
                EXPECT_EQ(pick.out, std::string(c.catchAll) + "\n") << (*it)[1];
            } else {
                EXPECT_EQ(pick.status, 1) << (*it)[1] << ": " << pick.out;
            }
        }
        // Both rules hold, so the pick takes the first of them or a rule before it.
        for (std::sregex_iterator it(gaps.begin(), gaps.end(), overlap), end; it != end; ++it, ++examples) {
            const std::size_t first = std::stoul((*it)[1]);
            const std::size_t picked = std::stoul((*it)[4]);
            EXPECT_LT(first, std::stoul((*it)[2]));
            EXPECT_LE(picked, first);
            const Outcome pick = Kovra({"pick", Corpus("names.tbl"), c.name, Unescaped((*it)[3])});
            EXPECT_EQ(pick.out, c.drawings[picked - 1] + "\n") << (*it)[3];
        }
        EXPECT_GT(examples, 1);
    }
}

// --- The folder it writes into -----------------------------------------------------

TEST(ReportFolder, WritesOnlyOverItsOwnEarlierReport)
{
    const fs::path scratch = Scratch();
    const std::string defaults = Corpus("bom.tbl");

    // Another file where the folder should be.
    WriteBytes(scratch / "file", "mine");
    Outcome run = Kovra({"report", defaults, "-o", (scratch / "file").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("exists and is not a folder"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(scratch / "file"), "mine");

    // A folder of someone else's files: none is replaced.
    fs::create_directories(scratch / "theirs");
    WriteBytes(scratch / "theirs" / "index.html", "their page");
    run = Kovra({"report", defaults, "-o", (scratch / "theirs").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("index.html: exists and is not a file of an earlier report"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(scratch / "theirs" / "index.html"), "their page");
    // The refused run did not make the folder a report's: the next is refused alike.
    run = Kovra({"report", defaults, "-o", (scratch / "theirs").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(ReadBytes(scratch / "theirs" / "index.html"), "their page");

    // An earlier report is written over, and the new report is the whole of the new run.
    const fs::path site = scratch / "site";
    ASSERT_EQ(Kovra({"report", Corpus("names.tbl"), "-o", site.string()}).status, 0);
    ASSERT_EQ(Kovra({"report", defaults, "-o", site.string()}).status, 0);
    const std::string index = ReadBytes(site / "index.html");
    EXPECT_NE(index.find("bom.tbl"), std::string::npos);
    EXPECT_EQ(index.find("names.tbl"), std::string::npos);
    EXPECT_FALSE(fs::exists(site / "components" / "2.html"));  // names.tbl's second component
    EXPECT_TRUE(fs::exists(site / "components" / "1.html"));
    for (const auto& [name, bytes] : FilesUnder(site)) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }

#ifndef _WIN32
    // A link in the report's place is not followed, nor a linked subfolder entered.
    WriteBytes(scratch / "target", "elsewhere");
    fs::remove(site / "index.html");
    fs::create_symlink(fs::absolute(scratch / "target"), site / "index.html");
    run = Kovra({"report", defaults, "-o", site.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("index.html: exists and is not a regular file"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(scratch / "target"), "elsewhere");

    const fs::path linked = scratch / "linked";
    fs::create_directories(linked);
    fs::create_directories(scratch / "away");
    fs::create_symlink(fs::absolute(scratch / "away"), linked / "components");
    run = Kovra({"report", defaults, "-o", linked.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("components exists and is not a folder"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(scratch / "away"));
#endif
}

// --- Size ---------------------------------------------------------------------------

// A component too big for one page is split into numbered parts, and an index too long
// for one page is paged; no page passes 2 MB.
TEST(ReportSize, BigTablesAreSplitIntoPagesOfBoundedSize)
{
    const fs::path scratch = Scratch();
    std::string text = "TABLE HUGE\r\nBEGIN\r\n";
    for (int r = 0; r < 6000; ++r) {
        text += "\thuge-" + std::to_string(r) + ".dwg, [Type] == \"Type " + std::to_string(r) +
                "\" && [Size] >= " + std::to_string(r) + " && [Rating] < " + std::to_string(r + 300) + "\r\n";
    }
    text += "END\r\n";
    for (int c = 0; c < 12000; ++c) {
        text += "TABLE C" + std::to_string(c) + "\r\nBEGIN\r\n\tc.dwg, [Size] > 1\r\nEND\r\n";
    }
    WriteBytes(scratch / "big.tbl", text);
    // A tree of 40,000 drawings, whose page is cut.
    std::string tree = "TABLE MASTER\r\nBEGIN\r\n";
    for (int c = 0; c < 40; ++c) {
        tree += "\tCategory, CAT" + std::to_string(c) + ", Category " + std::to_string(c) + "\r\n";
    }
    tree += "END\r\n";
    for (int c = 0; c < 40; ++c) {
        tree += "TABLE CAT" + std::to_string(c) + "\r\nBEGIN\r\n";
        for (int f = 0; f < 1000; ++f) {
            tree += "\tFile, d" + std::to_string(c * 1000 + f) + ".dwg, Drawing " + std::to_string(f) + ", D\r\n";
        }
        tree += "END\r\n";
    }
    WriteBytes(scratch / "tree.tbl", tree);
    const fs::path site = scratch / "site";
    const Outcome run = Kovra({"report", (scratch / "big.tbl").string(), "--tree", (scratch / "tree.tbl").string(),
                               "-o", site.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(site)) {
        EXPECT_LE(entry.is_regular_file() ? entry.file_size() : 0u, 2000000u) << entry.path();
    }
    EXPECT_FALSE(fs::exists(site / "components" / "1.html"));
    EXPECT_TRUE(fs::exists(site / "components" / "1-3.html"));
    EXPECT_TRUE(fs::exists(site / "components" / "2.html"));
    EXPECT_TRUE(fs::exists(site / "index-3.html"));
    // The tree page is cut where it would grow too big, its open levels closed.
    const std::string treePage = ReadBytes(site / "tree.html");
    EXPECT_NE(treePage.find("The tree is cut here"), std::string::npos);
    EXPECT_EQ(CountOf(treePage, "<details"), CountOf(treePage, "</details>"));
    EXPECT_EQ(CountOf(treePage, "<ul"), CountOf(treePage, "</ul>"));
    // Every rule is on one part or another, once.
    std::string rows;
    for (int part = 1; fs::exists(site / "components" / ("1-" + std::to_string(part) + ".html")); ++part) {
        rows += ReadBytes(site / "components" / ("1-" + std::to_string(part) + ".html"));
    }
    for (int r : {0, 2999, 5999}) {
        const std::string row = "data-rule=\"" + std::to_string(r) + "\"";
        const std::size_t at = rows.find(row);
        EXPECT_NE(at, std::string::npos) << r;
        EXPECT_EQ(rows.find(row, at + 1), std::string::npos) << r;
    }
}

// --- The command line ---------------------------------------------------------------

TEST(ReportUsage, BadArgumentsAreRefused)
{
    const fs::path out = Scratch() / "site";
    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    const Bad bad[] = {
        {{"report", Corpus("names.tbl")}, "needs -o DIR"},
        {{"report", "-o", out.string()}, "needs a defaults file"},
        {{"report", Corpus("names.tbl"), Corpus("bom.tbl"), "-o", out.string()}, "takes one defaults file"},
        {{"report", Corpus("names.tbl"), "--tre", Corpus("names-tree.tbl"), "-o", out.string()},
         "unknown option --tre (did you mean --tree?)"},
        {{"report", Corpus("names.tbl"), "-o"}, "-o needs a value"},
        {{"report", Corpus("names.tbl"), "--cases", "-o", out.string()}, "--cases needs a cases file"},
        {{"report", "-", "--cases", "-", "-o", out.string()}, "standard input can be only one of the files"},
        {{"report", Corpus("missing.tbl"), "-o", out.string()}, "missing.tbl: no such file"},
        {{"report", Corpus("names.tbl"), "--cases", Corpus("missing.cases"), "-o", out.string()},
         "missing.cases: no such file"},
        {{"report", Corpus("names.tbl"), "--simulator", Corpus("missing.js"), "-o", out.string()},
         "missing.js: no such file"},
    };
    for (const Bad& b : bad) {
        const Outcome run = Kovra(b.args);
        EXPECT_EQ(run.status, 2) << b.message;
        EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(out));

    // A library file that gives no tree is named, not shown as an empty tree.
    const Outcome noTree = Kovra({"report", Corpus("names.tbl"), "--tree", Corpus("names.tbl"), "-o", out.string()});
    EXPECT_EQ(noTree.status, 2);
    EXPECT_NE(noTree.err.find("not a library tree file: it holds no MASTER table"), std::string::npos) << noTree.err;
    // The folder that run made is a report's all the same: the next run writes over it.
    const Outcome again = Kovra({"report", Corpus("names.tbl"), "-o", out.string()});
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST(ReportUsage, WithoutASimulatorTheReportSaysSo)
{
    const fs::path program = fs::path(g_kovra).parent_path();
    if (fs::exists(program / "kovra-simulator.js") ||
        fs::exists(program.parent_path() / "share" / "kovra" / "kovra-simulator.js")) {
        GTEST_SKIP() << "this kovra has a simulator beside it";
    }
    const fs::path out = Scratch() / "site";
    const Outcome run = Kovra({"report", Corpus("names.tbl"), "-o", out.string()});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("no simulator"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out / "assets" / "kovra-simulator.js"));
    const std::string page = ReadBytes(out / "components" / "1.html");
    EXPECT_NE(page.find("<p class=\"no-simulator\">"), std::string::npos);
    EXPECT_EQ(page.find("kovra-simulator.js\"></script>"), std::string::npos);
    EXPECT_EQ(page.find("id=\"sim-values\""), std::string::npos);
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s KOVRA REPORT-TEST-FOLDER\n", argv[0]);
        return 2;
    }
    g_kovra = argv[1];
    g_here = argv[2];
    return RUN_ALL_TESTS();
}
