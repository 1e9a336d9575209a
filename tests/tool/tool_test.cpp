// Runs the kovra program as a process: its output, its exit statuses, and the files it
// leaves behind. Arguments: the program, then the folder of the fixture files.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string g_kovra;
fs::path g_data;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One argument as the shell of the system reads it back.
std::string Quote(const std::string& arg)
{
#ifdef _WIN32
    // The C runtime of the program splits its command line so: \" is a quote inside
    // an argument, and backslashes only count before a quote.
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
        } else if (c == '"') {
            out.append(backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        out += c;
    }
    out.append(backslashes, '\\');
    return out + "\"";
#else
    std::string out = "'";
    for (char c : arg) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
#endif
}

// What a program printed: read in text mode, so Windows' CR LF line ends read as LF.
std::string ReadPrinted(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

#ifdef _WIN32
// Starts the program directly, without cmd.exe, whose own quoting rules would swallow
// an argument with an odd number of quotes; its streams go to the two files.
int RunCapturing(const std::vector<std::string>& args, const char* outFile, const char* errFile)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = _dup(1);
    const int savedErr = _dup(2);
    const int out = _open(outFile, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    const int err = _open(errFile, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    _dup2(out, 1);
    _dup2(err, 2);
    _close(out);
    _close(err);
    std::vector<std::string> quoted;
    quoted.push_back(Quote(g_kovra));
    for (const std::string& arg : args) {
        quoted.push_back(Quote(arg));
    }
    std::vector<const char*> argv;
    for (const std::string& arg : quoted) {
        argv.push_back(arg.c_str());
    }
    argv.push_back(nullptr);
    const intptr_t status = _spawnv(_P_WAIT, g_kovra.c_str(), argv.data());
    _dup2(savedOut, 1);
    _dup2(savedErr, 2);
    _close(savedOut);
    _close(savedErr);
    return static_cast<int>(status);
}
#else
int RunCapturing(const std::vector<std::string>& args, const char* outFile, const char* errFile)
{
    std::string command = Quote(g_kovra);
    for (const std::string& arg : args) {
        command += " " + Quote(arg);
    }
    command += std::string(" > ") + outFile + " 2> " + errFile;
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
#endif

// Runs kovra with the arguments, in the current folder, capturing both streams.
Outcome Kovra(const std::vector<std::string>& args)
{
    Outcome run;
    run.status = RunCapturing(args, "kovra.out", "kovra.err");
    run.out = ReadPrinted("kovra.out");
    run.err = ReadPrinted("kovra.err");
    return run;
}

std::string Data(const char* name)
{
    return (g_data / name).string();
}

// A fresh copy of a fixture in a folder of the test's own; fmt rewrites copies only.
fs::path Copy(const char* name)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = fs::path("scratch") / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(g_data / name, folder / name);
    return folder / name;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Whether output holds a line with the place (e.g. "x.tbl:8:2: ") and the fragment.
bool HasFinding(const std::string& output, const std::string& place, const std::string& fragment)
{
    for (const std::string& line : Lines(output)) {
        if (line.find(place) != std::string::npos && line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// --- The program as a whole -------------------------------------------------------

TEST(Program, VersionHelpAndUsageErrors)
{
    Outcome version = Kovra({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kovra ", 0), 0u) << version.out;

    Outcome help = Kovra({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"pick", "params", "check", "test", "tree", "fmt"}) {
        EXPECT_NE(help.out.find(std::string("kovra ") + command), std::string::npos) << command;
    }

    for (const char* command : {"pick", "params", "check", "test", "tree", "fmt"}) {
        Outcome commandHelp = Kovra({command, "--help"});
        EXPECT_EQ(commandHelp.status, 0) << command;
        EXPECT_EQ(commandHelp.out.rfind(std::string("usage: kovra ") + command, 0), 0u) << commandHelp.out;
    }

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    const Bad bad[] = {
        {{}, ""},
        {{"frobnicate"}, "unknown command"},
        {{"pick", Data("defaults.tbl"), "PUMP"}, "usage: kovra pick"},
        {{"params", Data("defaults.tbl")}, "usage: kovra params"},
        {{"check"}, "usage: kovra check"},
        {{"check", "--verbose", Data("defaults.tbl")}, "unknown option --verbose"},
        {{"test", Data("defaults.tbl")}, "usage: kovra test"},
        {{"tree", "--xml", Data("tree.tbl")}, "unknown option --xml"},
        {{"fmt", "a.tbl", "b.tbl"}, "usage: kovra fmt"},
    };
    for (const Bad& b : bad) {
        Outcome run = Kovra(b.args);
        EXPECT_EQ(run.status, 2) << b.message;
        EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
    }
}

TEST(Program, UnreadableFilesGiveStatusTwoAndNameTheFile)
{
    const std::string missing = "no-such-file.tbl";
    const std::vector<std::vector<std::string>> runs = {
        {"pick", missing, "PUMP", "Size=1"},
        {"params", missing, "PUMP"},
        {"check", missing},
        {"test", missing, Data("pass.cases")},
        {"test", Data("defaults.tbl"), missing},
        {"tree", missing},
        {"fmt", missing},
        {"check", "."},
    };
    for (const std::vector<std::string>& args : runs) {
        Outcome run = Kovra(args);
        EXPECT_EQ(run.status, 2) << args[0];
        const std::string& named = args[0] == "check" && args[1] == "." ? args[1] : missing;
        EXPECT_NE(run.err.find("kovra: " + named + ": "), std::string::npos) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
}

// --- pick and params ----------------------------------------------------------------

TEST(Pick, PrintsTheFileOfTheFirstRuleThatHolds)
{
    Outcome run = Kovra({"pick", Data("defaults.tbl"), "PUMP", "Type=\"Centrifugal\", Size=3"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "pump-small.dwg\n");

    // Several value arguments are joined into one values text.
    Outcome joined = Kovra({"pick", Data("defaults.tbl"), "pump", "Type=\"Centrifugal\"", "Size=9"});
    EXPECT_EQ(joined.status, 0);
    EXPECT_EQ(joined.out, "pump-large.dwg\n");

    Outcome fallback = Kovra({"pick", Data("defaults.tbl"), "VALVE", "Type=\"Ball\""});
    EXPECT_EQ(fallback.out, "valve.dwg\n");
}

TEST(Pick, NoMatchAndNoFileGiveStatusOne)
{
    Outcome none = Kovra({"pick", Data("defaults.tbl"), "PUMP", "Size=3"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("no rule matches Size=3"), std::string::npos) << none.err;

    Outcome noFile = Kovra({"pick", Data("defaults.tbl"), "NOFILE", "Size=2"});
    EXPECT_EQ(noFile.status, 1);
    EXPECT_NE(noFile.err.find("names no drawing file"), std::string::npos) << noFile.err;

    Outcome unknown = Kovra({"pick", Data("defaults.tbl"), "PUMPS", "Size=2"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("no component named PUMPS"), std::string::npos) << unknown.err;
}

TEST(Pick, ExplainShowsEveryRuleTriedUpToTheMatch)
{
    Outcome run = Kovra({"pick", "--explain", Data("defaults.tbl"), "PUMP", "Type=\"Gear\", Material=\"SS316\""});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
        "PUMP with Type=\"Gear\", Material=\"SS316\"\n"
        "rule 1 (line 3): [Type] == BLANK\n"
        "    does not hold\n"
        "rule 2 (line 4): [Type] == \"Centrifugal\" && [Size] <= 4.00\n"
        "    cannot be evaluated: Size is not in the values text (names are matched with their letter case)\n"
        "rule 3 (line 5): [Type] == \"Centrifugal\"\n"
        "    does not hold\n"
        "rule 4 (line 6): [Material] == \"SS316\"\n"
        "    holds: pump-other.dwg\n"
        "pump-other.dwg\n");
}

TEST(Pick, ExplainShowsTheGroupingWhereTheLibraryRenderingDropsBrackets)
{
    // The library renders rule 1 as "[A] && [B] || [C]", which reads as
    // "([A] && [B]) || [C]": the grouping it really uses is shown below it.
    Outcome run = Kovra({"pick", "--explain", Data("conditions.tbl"), "GROUPING", "A=0, B=0, C=0"});
    EXPECT_EQ(run.status, 0);
    const char* shown[] = {
        "rule 1 (line 39): [A] && [B] || [C]\n    grouped as: [A] && ([B] || [C])\n",
        "rule 2 (line 40): [A] || [B] && [C]\n    grouped as: ([A] || [B]) && [C]\n",
        "rule 3 (line 41): ([A] || [B]) == 1.00\n    does not hold\n",
        "rule 4 (line 42): [A] && [B] && [C]\n    does not hold\n",
        "rule 7 (line 45): 1.00 < [A] < 5.00\n    grouped as: (1.00 < [A]) < 5.00\n    holds: g3.dwg\n",
    };
    for (const char* line : shown) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
}

TEST(Pick, ExplainNamesWhyAValueIsUnusable)
{
    struct Case {
        const char* values;
        const char* reason;
    };
    const Case cases[] = {
        {"type=\"Gear\"", "Type is not in the values text"},
        {"Type \"Gear\"", "Type is in the values text but never followed by \"=\""},
        {"Type=", "Type has an empty value"},
        {"Type=, Size=1", "Type has an empty value"},
        {"Type=\"Gear", "the string value of Type has no closing quote"},
    };
    for (const Case& c : cases) {
        Outcome run = Kovra({"pick", "--explain", Data("defaults.tbl"), "PUMP", c.values});
        EXPECT_EQ(run.status, 1) << c.values;
        EXPECT_TRUE(HasFinding(run.out, "cannot be evaluated: ", c.reason)) << c.values << "\n" << run.out;
        EXPECT_NE(run.out.find("no rule holds"), std::string::npos) << run.out;
    }
}

TEST(Params, ListsTheParametersInOrderOfFirstUse)
{
    Outcome run = Kovra({"params", Data("defaults.tbl"), "PUMP"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Type\nSize\nMaterial\n");

    Outcome none = Kovra({"params", Data("defaults.tbl"), "nothing"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no component named nothing"), std::string::npos);
}

// --- check --------------------------------------------------------------------------

TEST(Check, ReportsWhatTheReaderPassesOver)
{
    Outcome run = Kovra({"check", Data("reader.tbl")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");  // the library reads the tables just as check scanned them
    struct Expected {
        const char* place;
        const char* fragment;
    };
    const Expected expected[] = {
        {"reader.tbl:1:1: ", "text outside a table"},
        {"reader.tbl:4:1: table A: ", "text between TABLE and BEGIN"},
        {"reader.tbl:5:1: table A: ", "a second TABLE line before BEGIN"},
        {"reader.tbl:8:2: table A, column 1: ", "never closed: the reader drops the whole row"},
        {"reader.tbl:9:10: table A, row 2, column 2: ", "drops this field and the rest of the row"},
        {"reader.tbl:10:5: table A, row 3, column 1: ", "text after the closing quote is dropped"},
        {"reader.tbl:11:2: table A: ", "begins with END"},
        {"reader.tbl:15:1: table a: ", "already used by the table on line 3"},
        {"reader.tbl:20:1: ", "a TABLE line without a name"},
        {"reader.tbl:25:1000: ", "longer than 999 characters"},
        {"reader.tbl:26:1000: ", "exactly 999 characters"},
        {"reader.tbl:27:5: ", "a NUL byte"},
        {"reader.tbl:29:1: ", "text outside a table"},
        {"reader.tbl:29:5: ", "a Ctrl-Z byte ends the file"},
    };
    for (const Expected& e : expected) {
        EXPECT_TRUE(HasFinding(run.out, e.place, e.fragment)) << e.place << e.fragment << "\n" << run.out;
    }
    // Lines inside a table the reader skipped are not reported one by one.
    for (const char* quiet : {"reader.tbl:2:", "reader.tbl:12:", "reader.tbl:16:", "reader.tbl:17:"}) {
        EXPECT_FALSE(HasFinding(run.out, quiet, "")) << quiet;
    }
    // Each finding shows its line with a caret under the place.
    EXPECT_NE(run.out.find("reader.tbl:9:10: table A, row 2, column 2: a quote that is never closed: "
                           "the reader drops this field and the rest of the row\n"
                           "    \ta2.dwg, \"open\n"
                           "    \t        ^\n"),
              std::string::npos) << run.out;
}

TEST(Check, ReportsConditionsReadOtherThanMeant)
{
    Outcome run = Kovra({"check", Data("conditions.tbl")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    struct Expected {
        const char* place;
        const char* fragment;
    };
    const Expected expected[] = {
        {"conditions.tbl:3:16: table RULES, row 1, column 2: ", "\"==\" has no right operand"},
        {"conditions.tbl:4:19: table RULES, row 2, column 2: ", "a string without its closing quote"},
        {"conditions.tbl:5:15: table RULES, row 3, column 2: ", "the operator \">\" inside a parameter name"},
        {"conditions.tbl:6:19: table RULES, row 4, column 2: ", "the bare word Gate reads as the number 0"},
        {"conditions.tbl:7:16: table RULES, row 5, column 2: ", "\"> =\" is not the operator \">=\""},
        {"conditions.tbl:8:24: table RULES, row 6, column 2: ", "the operator \"&&\" inside a string"},
        {"conditions.tbl:9:11: table RULES, row 7, column 2: ", "the operator \">\" inside a parameter name"},
        {"conditions.tbl:10:9: table RULES, row 8, column 2: ", "a \"(\" that is never closed"},
        {"conditions.tbl:11:19: table RULES, row 9, column 2: ", "written BLANK, in capitals"},
        {"conditions.tbl:12:19: table RULES, row 10, column 2: ", "only the number at the start of 12kg"},
        {"conditions.tbl:13:13: table RULES, row 11, column 2: ", "a parameter without its closing \"]\""},
        {"conditions.tbl:14:20: table RULES, row 12, column 2: ", "a \")\" without a matching \"(\""},
        {"conditions.tbl:15:9: table RULES, row 13, column 2: ", "a parameter without a name"},
        {"conditions.tbl:16:19: table RULES, row 14, column 2: ", "the text after the closing quote is ignored"},
        {"conditions.tbl:23:2: table REACH, row 3, column 1: ", "never be reached: rule 2 (line 22) always holds"},
        {"conditions.tbl:29:10: table MIXED, row 2, column 2: ", "[Type] is compared with a number here and with a string in rule 1 (line 28)"},
        {"conditions.tbl:31:10: table MIXED, row 4, column 2: ", "[size] is listed as SIZE (rule 3)"},
        {"conditions.tbl:32:2: table MIXED, row 5, column 1: ", "a rule without a drawing file"},
        {"conditions.tbl:33:22: table MIXED, row 6, column 3: ", "fields after the second are ignored"},
        {"conditions.tbl:40:21: table GROUPING, row 2, column 2: ", "reads as (A || B) && C"},
        {"conditions.tbl:43:10: table GROUPING, row 5, column 2: ", "a single \"=\" is not an operator; write \"==\""},
        {"conditions.tbl:44:10: table GROUPING, row 6, column 2: ", "there is no \"!\" (not) operator"},
        {"conditions.tbl:45:18: table GROUPING, row 7, column 2: ", "a comparison of a comparison"},
    };
    for (const Expected& e : expected) {
        EXPECT_TRUE(HasFinding(run.out, e.place, e.fragment)) << e.place << e.fragment << "\n" << run.out;
    }
    // One finding for one mistake: the split operands of "> =" or of an operator inside a
    // string are not reported again, and a consistent parameter is not reported at all.
    for (const char* quiet : {"conditions.tbl:7:18:", "conditions.tbl:8:19:", "conditions.tbl:8:26:",
                              "conditions.tbl:21:", "conditions.tbl:22:", "conditions.tbl:28:",
                              "conditions.tbl:30:", "conditions.tbl:39:", "conditions.tbl:41:",
                              "conditions.tbl:42:"}) {
        EXPECT_FALSE(HasFinding(run.out, quiet, "")) << quiet << "\n" << run.out;
    }
    EXPECT_NE(run.out.find("    \td.dwg, [Type] == Gate\n    \t                 ^\n"), std::string::npos) << run.out;
    // A word that is no plain word is not offered as a string to quote.
    EXPECT_FALSE(HasFinding(run.out, "conditions.tbl:44:", "a string needs double quotes")) << run.out;
}

TEST(Check, ReportsCategoriesOfALibraryTree)
{
    Outcome run = Kovra({"check", Data("tree.tbl")});
    EXPECT_EQ(run.status, 1);
    struct Expected {
        const char* place;
        const char* fragment;
    };
    const Expected expected[] = {
        {"tree.tbl:4:12: table MASTER, row 2, column 2: ", "no table named MISSING"},
        {"tree.tbl:5:2: table MASTER, row 3, column 1: ", "unknown row kind \"Folder\""},
        {"tree.tbl:18:12: table B, row 1, column 2: ", "a cycle: MASTER > A > B > A"},
        {"tree.tbl:19:12: table B, row 2, column 2: ", "a cycle: MASTER > A > B > MASTER"},
        {"tree.tbl:23:1: table ORPHAN: ", "no category reached from MASTER"},
        {"tree.tbl:31:2: table A2, row 2, column 1: ", "a File row without a drawing file"},
    };
    for (const Expected& e : expected) {
        EXPECT_TRUE(HasFinding(run.out, e.place, e.fragment)) << e.place << e.fragment << "\n" << run.out;
    }
    EXPECT_NE(run.out.find("6 problems found (library tree file)"), std::string::npos) << run.out;
}

TEST(Check, CleanFilesGiveStatusZero)
{
    struct Case {
        const char* name;
        const char* summary;
    };
    const Case cases[] = {
        {"json.tbl", "no problems found (library tree file, 2 tables)\n"},
        {"formatted.tbl", "no problems found (defaults file, 1 table)\n"},
    };
    for (const Case& c : cases) {
        Outcome run = Kovra({"check", Data(c.name)});
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.out;
        EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    }
}

// --- test ---------------------------------------------------------------------------

TEST(Test, ReportsFailingCasesAndRulesNoCaseReached)
{
    Outcome run = Kovra({"test", Data("defaults.tbl"), Data("pump.cases")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(HasFinding(run.out, "pump.cases:4: PUMP | Type=\"Centrifugal\", Size=9: ",
                           "expected pump-small.dwg, picked pump-large.dwg (rule 3, line 5)")) << run.out;
    EXPECT_TRUE(HasFinding(run.out, "pump.cases:7: NOSUCH | A=1: ", "no component NOSUCH")) << run.out;
    EXPECT_FALSE(HasFinding(run.out, "pump.cases:3:", "")) << run.out;
    EXPECT_FALSE(HasFinding(run.out, "pump.cases:5:", "")) << run.out;
    EXPECT_TRUE(HasFinding(run.out, "defaults.tbl: PUMP rule 1, line 3: ", "[Type] == BLANK -> pump-blank.dwg"));
    EXPECT_TRUE(HasFinding(run.out, "defaults.tbl: PUMP rule 4, line 6: ", "-> pump-other.dwg"));
    EXPECT_TRUE(HasFinding(run.out, "defaults.tbl: VALVE rule 2, line 12: ", "(no condition) -> valve.dwg"));
    EXPECT_TRUE(HasFinding(run.out, "defaults.tbl: NOFILE rule 1, line 17: ", "-> (no file)"));
    EXPECT_FALSE(HasFinding(run.out, "PUMP rule 2,", "")) << run.out;
    EXPECT_NE(run.out.find("5 cases, 2 failed; 3 of 7 rules reached\n"), std::string::npos) << run.out;
}

TEST(Test, PassingCasesGiveStatusZeroAndMalformedLinesStatusTwo)
{
    Outcome pass = Kovra({"test", Data("defaults.tbl"), Data("pass.cases")});
    EXPECT_EQ(pass.status, 0) << pass.out;
    EXPECT_NE(pass.out.find("5 cases, 0 failed; 3 of 7 rules reached\n"), std::string::npos) << pass.out;

    Outcome bad = Kovra({"test", Data("defaults.tbl"), Data("bad.cases")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad.cases:2: a case is COMPONENT | VALUES | EXPECTED"), std::string::npos) << bad.err;
}

// --- tree ---------------------------------------------------------------------------

TEST(Tree, PrintsTheTreeIndented)
{
    const fs::path copy = Copy("tree.tbl");
    Outcome run = Kovra({"tree", copy.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
        "category \"" + copy.string() + "\" key MASTER\n"
        "  category \"Alpha\" key A\n"
        "    category \"Beta\" key B\n"
        "      category \"Back to A\" key a\n"
        "      category \"Back to master\" key MASTER\n"
        "      category \"Shared\" key A2\n"
        "        file \"Shared file\" key s.dwg code S\n"
        "        file \"\" key  code \n"
        "    category \"Shared too\" key A2\n"
        "      file \"Shared file\" key s.dwg code S\n"
        "      file \"\" key  code \n"
        "    file \"A file\" key a.dwg code AF\n"
        "  category \"Nowhere\" key MISSING\n"
        "  file \"Top\" key top.dwg code T\n");
}

TEST(Tree, PrintsEscapedJson)
{
    const fs::path copy = Copy("json.tbl");
    fs::current_path(copy.parent_path());
    Outcome run = Kovra({"tree", "--json", "json.tbl"});
    fs::current_path("../..");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
        "{\n"
        "  \"type\": \"category\",\n"
        "  \"displayName\": \"json.tbl\",\n"
        "  \"key\": \"MASTER\",\n"
        "  \"equipCode\": null,\n"
        "  \"children\": [\n"
        "    {\n"
        "      \"type\": \"file\",\n"
        "      \"displayName\": \"Say \\\"hi\\\" \\u00e9\",\n"
        "      \"key\": \"a\\\\b.dwg\",\n"
        "      \"equipCode\": \"\",\n"
        "      \"children\": []\n"
        "    },\n"
        "    {\n"
        "      \"type\": \"category\",\n"
        "      \"displayName\": \"Cat\",\n"
        "      \"key\": \"C\",\n"
        "      \"equipCode\": null,\n"
        "      \"children\": []\n"
        "    }\n"
        "  ]\n"
        "}\n");
}

TEST(Tree, AFileWithoutMasterIsNoTree)
{
    Outcome run = Kovra({"tree", Data("defaults.tbl")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("defaults.tbl: no MASTER table"), std::string::npos) << run.err;
}

// --- fmt ----------------------------------------------------------------------------

TEST(Fmt, RewritesInTheLibrarysLayoutAndThenLeavesTheFileAlone)
{
    const fs::path copy = Copy("messy.tbl");
    Outcome check = Kovra({"fmt", "--check", copy.string()});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(ReadBytes(copy), ReadBytes(g_data / "messy.tbl"));

    Outcome run = Kovra({"fmt", copy.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadBytes(copy), ReadBytes(g_data / "messy.formatted.tbl"));

    Outcome again = Kovra({"fmt", "--check", copy.string()});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("already formatted"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1);
}

TEST(Fmt, RefusesToLoseContentAndKeepsEveryByte)
{
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"reader.tbl", "text outside a table"},
        {"commented.tbl", "a comment"},
    };
    for (const Case& c : cases) {
        const fs::path copy = Copy(c.name);
        const std::string before = ReadBytes(copy);
        Outcome run = Kovra({"fmt", copy.string()});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("not rewritten"), std::string::npos) << run.out;
        EXPECT_EQ(ReadBytes(copy), before) << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1)
            << "a temporary file was left beside " << c.name;
    }
}

TEST(Fmt, QuotesAFirstFieldThatWouldReadAsEnd)
{
    const fs::path copy = Copy("roundtrip.tbl");
    Outcome run = Kovra({"fmt", copy.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadBytes(copy), "TABLE T\r\nBEGIN\r\n\t\"END cap\", x\r\n\tnext, row\r\nEND\r\n\r\n");
}

TEST(FmtAndCheck, NameContentTheLibraryCannotSaveAlike)
{
    // One row of 499 fields without spaces: written back with ", " between them it
    // would outgrow the line limit.
    const std::string reason = "table \"Wide\", row 1: the row makes a line of 1496 characters, over the line limit of 998";
    const fs::path copy = Copy("unsavable.tbl");
    const std::string before = ReadBytes(copy);
    for (bool force : {false, true}) {
        Outcome run = force ? Kovra({"fmt", "--force", copy.string()}) : Kovra({"fmt", copy.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("not rewritten: the library cannot save it: " + reason), std::string::npos) << run.out;
        EXPECT_EQ(ReadBytes(copy), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1);
    }
    Outcome check = Kovra({"check", copy.string()});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("the library cannot save this content back: " + reason), std::string::npos) << check.out;
}

TEST(Fmt, ForceRewritesAFileThatLosesContent)
{
    const fs::path copy = Copy("commented.tbl");
    Outcome run = Kovra({"fmt", "--force", copy.string()});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadBytes(copy), "TABLE T\r\nBEGIN\r\n\ta, b\r\nEND\r\n\r\n");
}

TEST(Fmt, FormattedFilesAndTheSamplesAreLeftAsTheyAre)
{
    for (const char* name : {"formatted.tbl", "defaults.tbl", "tree.tbl"}) {
        Outcome run = Kovra({"fmt", "--check", Data(name)});
        EXPECT_EQ(run.status, 0) << name << run.out;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s KOVRA_PROGRAM FIXTURE_FOLDER\n", argv[0]);
        return 2;
    }
    g_kovra = fs::absolute(argv[1]).string();
    g_data = fs::absolute(argv[2]);
    return RUN_ALL_TESTS();
}
