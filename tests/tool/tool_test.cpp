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

#include "support/file_bytes.h"
#include "support/path_matrix.h"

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

using kovra::test::ReadBytes;

std::string g_kovra;
fs::path g_data;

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
int RunCapturing(const std::vector<std::string>& args, const char* outFile, const char* errFile,
                 const char* inFile = nullptr)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedIn = _dup(0);
    const int savedOut = _dup(1);
    const int savedErr = _dup(2);
    const int out = _open(outFile, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    const int err = _open(errFile, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    const int in = inFile ? _open(inFile, _O_RDONLY | _O_BINARY) : -1;
    _dup2(out, 1);
    _dup2(err, 2);
    if (in >= 0) {
        _dup2(in, 0);
        _close(in);
    }
    _close(out);
    _close(err);
    // UTF-8 arguments, handed over wide: the tool's code page is UTF-8, this program's
    // need not be.
    std::vector<std::wstring> quoted;
    quoted.push_back(fs::u8path(Quote(g_kovra)).wstring());
    for (const std::string& arg : args) {
        quoted.push_back(fs::u8path(Quote(arg)).wstring());
    }
    std::vector<const wchar_t*> argv;
    for (const std::wstring& arg : quoted) {
        argv.push_back(arg.c_str());
    }
    argv.push_back(nullptr);
    const intptr_t status = _wspawnv(_P_WAIT, fs::u8path(g_kovra).wstring().c_str(), argv.data());
    _dup2(savedIn, 0);
    _dup2(savedOut, 1);
    _dup2(savedErr, 2);
    _close(savedIn);
    _close(savedOut);
    _close(savedErr);
    return static_cast<int>(status);
}
#else
int RunCapturing(const std::vector<std::string>& args, const char* outFile, const char* errFile,
                 const char* inFile = nullptr)
{
    std::string command = Quote(g_kovra);
    for (const std::string& arg : args) {
        command += " " + Quote(arg);
    }
    command += std::string(" > ") + outFile + " 2> " + errFile + " < " + (inFile ? inFile : "/dev/null");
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

// Runs kovra with the bytes as its standard input.
Outcome KovraWithInput(const std::vector<std::string>& args, const std::string& input)
{
    {
        std::ofstream in("kovra.in", std::ios::binary | std::ios::trunc);
        in << input;
    }
    Outcome run;
    run.status = RunCapturing(args, "kovra.out", "kovra.err", "kovra.in");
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

// Whether output holds a line with the place (e.g. "x.tbl:8:2: error: "), the fragment
// and, when given, ending in the name of the check ("[bare-word]").
bool HasFinding(const std::string& output, const std::string& place, const std::string& fragment,
                const std::string& check = "")
{
    const std::string name = check.empty() ? std::string() : " [" + check + "]";
    for (const std::string& line : Lines(output)) {
        if (line.find(place) != std::string::npos && line.find(fragment) != std::string::npos &&
            line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) {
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
        {{"fmt", "--diff", "a.tbl"}, "--diff goes with --check"},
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

// The tool takes any path: folders and files named in every script, with spaces,
// past MAX_PATH; it picks from them and rewrites them as from a plain ASCII path.
TEST(Program, TakesEveryPathOfTheMatrix)
{
    const Outcome reference = Kovra({"pick", Data("defaults.tbl"), "PUMP", "Type=\"Centrifugal\", Size=3"});
    ASSERT_EQ(reference.status, 0);
    for (const std::string& path : kovra::test::MatrixPaths(KOVRA_PATH_NAMES)) {
        SCOPED_TRACE(path);
        kovra::test::FreshFolderFor(path);
        const fs::path native = kovra::test::Native(path);
        kovra::test::WriteBytes(native, ReadBytes(g_data / "defaults.tbl"));
        const Outcome pick = Kovra({"pick", path, "PUMP", "Type=\"Centrifugal\", Size=3"});
        EXPECT_EQ(pick.status, 0) << pick.err;
        EXPECT_EQ(pick.out, reference.out);

        kovra::test::WriteBytes(native, ReadBytes(g_data / "messy.tbl"));
        const Outcome fmt = Kovra({"fmt", path});
        EXPECT_EQ(fmt.status, 0) << fmt.err;
        EXPECT_EQ(ReadBytes(native), ReadBytes(g_data / "messy.formatted.tbl"));
        EXPECT_EQ(kovra::test::FilesIn(path.substr(0, path.rfind('/'))).size(), 1u);
    }
}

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
    // Size is missing, but rule 2 could not hold for a Gear anyway: no warning.
    Outcome run = Kovra({"pick", "--explain", Data("defaults.tbl"), "PUMP", "Type=\"Gear\", Material=\"SS316\""});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
        "PUMP with Type=\"Gear\", Material=\"SS316\"\n"
        "values received:\n"
        "  Type = \"Gear\"\n"
        "  Size: no value: Size is not in the values text (names are matched with their letter case)\n"
        "  Material = \"SS316\"\n"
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

TEST(Pick, WarnsWhenTheValuesCannotBeUsed)
{
    // Each values text falls back to a later rule without a word from the library.
    struct Case {
        std::vector<std::string> values;
        const char* picked;
        std::vector<const char*> warnings;
    };
    const Case cases[] = {
        // The shell has dropped the quotes of Type="Centrifugal".
        {{"Type=Centrifugal", "Size=3", "Material=\"SS316\""}, "pump-other.dwg",
         {"Type=Centrifugal: the bare word Centrifugal reads as the number 0; a string needs double quotes: "
          "Type=\"Centrifugal\""}},
        {{"Type:\"Centrifugal\"", "Size=3", "Material=\"SS316\""}, "pump-other.dwg",
         {"\"Type:\"Centrifugal\"\" assigns nothing: a value is given as NAME=VALUE",
          "Type is in the values text but never followed by \"=\", so rule 1 (line 3) cannot be evaluated"}},
        {{"Tpye=\"Centrifugal\"", "Size=3", "Material=\"SS316\""}, "pump-other.dwg",
         {"Tpye is not a parameter of PUMP (did you mean Type?)",
          "Type is not in the values text (names are matched with their letter case), so rule 1 (line 3) "
          "cannot be evaluated and is passed over"}},
        {{"type=\"Centrifugal\"", "Size=3", "Material=\"SS316\""}, "pump-other.dwg",
         {"type is not a parameter of PUMP (did you mean Type? names are matched with their letter case)",
          "Type is not in the values text, only type (names are matched with their letter case), so rule 1"}},
        {{"Type=\"Centrifugal\"", "Size=3kg"}, "pump-small.dwg", {"Size=3kg: only the number at its start is read"}},
        // The drawing field swallowed the condition: the "file" is the rest of the row.
        {{"A=1"}, "x.dwg; [A] == 1",
         {"A is not a parameter of SWALLOWED", "rule 1 (line 3) holds a condition in its drawing field"}},
        // Nothing to warn of: a parameter only a later rule needs may be left out.
        {{"Type=\"Centrifugal\"", "Size=3"}, "pump-small.dwg", {}},
    };
    for (const Case& c : cases) {
        const bool swallowed = std::string(c.picked).find(';') != std::string::npos;
        std::vector<std::string> args = {"pick", Data(swallowed ? "mistakes.tbl" : "defaults.tbl"),
                                         swallowed ? "SWALLOWED" : "PUMP"};
        args.insert(args.end(), c.values.begin(), c.values.end());
        Outcome run = Kovra(args);
        EXPECT_EQ(run.status, 0) << c.values[0] << run.err;
        EXPECT_EQ(run.out, std::string(c.picked) + "\n");
        EXPECT_EQ(Lines(run.err).size(), c.warnings.size()) << run.err;
        for (const char* warning : c.warnings) {
            EXPECT_TRUE(HasFinding(run.err, "kovra: warning: ", warning)) << warning << "\n" << run.err;
        }
        // --strict makes a warning a failure; the drawing is still printed.
        args.insert(args.begin() + 1, "--strict");
        Outcome strict = Kovra(args);
        EXPECT_EQ(strict.status, c.warnings.empty() ? 0 : 1) << c.values[0];
        EXPECT_EQ(strict.out, run.out);
        // --explain shows the warnings in the explanation, once, and what each parameter received.
        args[1] = "--explain";
        Outcome explain = Kovra(args);
        EXPECT_NE(explain.out.find("values received:\n"), std::string::npos) << explain.out;
        for (const char* warning : c.warnings) {
            EXPECT_TRUE(HasFinding(explain.out, "warning: ", warning)) << warning << "\n" << explain.out;
        }
        EXPECT_EQ(explain.err, "") << c.values[0];
    }
    Outcome bare = Kovra({"pick", "--explain", Data("defaults.tbl"), "PUMP", "Type=Centrifugal", "Size=3"});
    EXPECT_NE(bare.out.find("values received:\n  Type = 0   (the bare word Centrifugal)\n  Size = 3\n"
                            "  Material: no value: "), std::string::npos) << bare.out;
}

// The words of the shared table for one "cannot be evaluated" reason of the tool.
std::string ReasonWords(const std::string& reason)
{
    struct Phrase {
        const char* text;
        const char* words;
    };
    // The first that the reason contains, after the parameter's name.
    const Phrase phrases[] = {
        {" is not in the values text, only ", "other case"},
        {" is not in the values text ", "not found"},
        {" is in the values text but never followed by ", "no assignment"},
        {" has an empty value", "empty"},
        {" has no closing quote", "unterminated"},
    };
    const std::string unterminated = "the string value of ";
    for (const Phrase& p : phrases) {
        const std::size_t at = reason.find(p.text);
        if (at == std::string::npos) {
            continue;
        }
        const bool of = reason.rfind(unterminated, 0) == 0;
        const std::string name = of ? reason.substr(unterminated.size(), at - unterminated.size()) : reason.substr(0, at);
        return "no value " + name + " " + p.words;
    }
    return "unknown reason: " + reason;
}

TEST(Pick, ExplainGivesTheRulesAndReasonsOfTheSharedTable)
{
    // The same table checks Python's explain(): both only format the library's trace.
    const std::string examples = (g_data / ".." / ".." / ".." / "examples" / "defaults.tbl").string();
    int cases = 0;
    for (const std::string& line : Lines(ReadBytes(Data("explain_samples.txt")))) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::size_t first = line.find(" | ");
        const std::size_t last = line.rfind(" | ");
        Outcome run = Kovra({"pick", "--explain", examples, line.substr(0, first),
                             line.substr(first + 3, last - first - 3)});
        std::string rules;
        std::string number;
        for (const std::string& out : Lines(run.out)) {
            if (out.rfind("rule ", 0) == 0) {
                number = out.substr(5, out.find(' ', 5) - 5);
                continue;
            }
            std::string words;
            if (out.rfind("    holds: ", 0) == 0) {
                words = "holds";
            } else if (out == "    does not hold") {
                words = "false";
            } else if (out.rfind("    cannot be evaluated: ", 0) == 0) {
                words = ReasonWords(out.substr(25));
            } else {
                continue;
            }
            rules += (rules.empty() ? "" : "; ") + number + " " + words;
        }
        EXPECT_EQ(rules, line.substr(last + 3)) << line << "\n" << run.out;
        ++cases;
    }
    EXPECT_GT(cases, 10);
}

TEST(Pick, NamesWhyAComponentIsMissing)
{
    struct Case {
        const char* file;
        const char* component;
        const char* message;
    };
    const Case cases[] = {
        {"defaults.tbl", "VALVES", "no component named VALVES (did you mean VALVE?)"},
        {"defaults.tbl", "PMUP", "no component named PMUP (did you mean PUMP?)"},
        {"bom.tbl", "PUMP", "no component named PUMP (the file begins with a UTF-8 byte-order mark, so the "
                            "reader does not see its first TABLE line)"},
        {"mistakes.tbl", "AFTER", "no component named AFTER (table NOEND has no END, so line "},
        {"utf16.tbl", "PUMP", "no component named PUMP (the file is UTF-16 text"},
    };
    for (const Case& c : cases) {
        Outcome run = Kovra({"pick", Data(c.file), c.component, "Type=\"Gear\""});
        EXPECT_EQ(run.status, 2) << c.component;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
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
        const char* check;
    };
    const Expected expected[] = {
        {"reader.tbl:1:1: error: ", "text outside a table", "unread-text"},
        {"reader.tbl:4:1: error: table A: ", "text between TABLE and BEGIN", "unread-text"},
        {"reader.tbl:5:1: error: table A: ", "a second TABLE line before BEGIN", "second-table-line"},
        {"reader.tbl:8:2: error: table A, column 1: ", "never closed: the reader drops the whole row", "unclosed-quote"},
        {"reader.tbl:9:10: error: table A, row 2, column 2: ", "drops this field and the rest of the row", "unclosed-quote"},
        {"reader.tbl:10:5: error: table A, row 3, column 1: ", "text after the closing quote is dropped", "text-after-quote"},
        {"reader.tbl:11:2: error: table A: ", "begins with END", "end-in-row"},
        {"reader.tbl:15:1: error: table a: ", "already used by the table on line 3", "duplicate-table"},
        {"reader.tbl:20:1: error: ", "a TABLE line without a name", "unnamed-table"},
        {"reader.tbl:25:1000: error: ", "longer than 999 characters", "long-line"},
        {"reader.tbl:26:1000: error: ", "exactly 999 characters", "long-line"},
        {"reader.tbl:27:5: error: ", "a NUL byte", "nul-byte"},
        {"reader.tbl:29:1: error: ", "text outside a table", "unread-text"},
        {"reader.tbl:29:5: error: ", "a Ctrl-Z byte ends the file", "ctrl-z"},
    };
    for (const Expected& e : expected) {
        EXPECT_TRUE(HasFinding(run.out, e.place, e.fragment, e.check)) << e.place << e.fragment << "\n" << run.out;
    }
    // Lines inside a table the reader skipped are not reported one by one.
    for (const char* quiet : {"reader.tbl:2:", "reader.tbl:12:", "reader.tbl:16:", "reader.tbl:17:"}) {
        EXPECT_FALSE(HasFinding(run.out, quiet, "")) << quiet;
    }
    // Each finding shows its line with a caret under the place.
    EXPECT_NE(run.out.find("reader.tbl:9:10: error: table A, row 2, column 2: a quote that is never closed: "
                           "the reader drops this field and the rest of the row [unclosed-quote]\n"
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
        const char* check;
    };
    const Expected expected[] = {
        {"conditions.tbl:3:16: error: table RULES, row 1, column 2: ", "\"==\" has no right operand", "missing-operand"},
        {"conditions.tbl:4:19: error: table RULES, row 2, column 2: ", "a string without its closing quote", "unclosed"},
        {"conditions.tbl:5:15: error: table RULES, row 3, column 2: ", "the operator \">\" inside a parameter name", "operator-inside"},
        {"conditions.tbl:6:19: error: table RULES, row 4, column 2: ", "the bare word Gate reads as the number 0", "bare-word"},
        {"conditions.tbl:7:16: error: table RULES, row 5, column 2: ", "\"> =\" is not the operator \">=\"", "split-operator"},
        {"conditions.tbl:8:24: error: table RULES, row 6, column 2: ", "the operator \"&&\" inside a string", "operator-inside"},
        {"conditions.tbl:9:11: error: table RULES, row 7, column 2: ", "the operator \">\" inside a parameter name", "operator-inside"},
        {"conditions.tbl:10:9: error: table RULES, row 8, column 2: ", "a \"(\" that is never closed", "unclosed"},
        {"conditions.tbl:11:19: error: table RULES, row 9, column 2: ", "written BLANK, in capitals", "bare-word"},
        {"conditions.tbl:12:19: warning: table RULES, row 10, column 2: ", "only the number at the start of 12kg", "number-with-text"},
        {"conditions.tbl:13:13: error: table RULES, row 11, column 2: ", "a parameter without its closing \"]\"", "unclosed"},
        {"conditions.tbl:14:20: error: table RULES, row 12, column 2: ", "a \")\" without a matching \"(\"", "unopened-bracket"},
        {"conditions.tbl:15:9: error: table RULES, row 13, column 2: ", "a parameter without a name", "empty-parameter"},
        {"conditions.tbl:16:19: error: table RULES, row 14, column 2: ", "the text after the closing quote is ignored", "text-after-operand"},
        {"conditions.tbl:23:2: warning: table REACH, row 3, column 1: ", "never be reached: rule 2 (line 22) always holds", "unreachable"},
        {"conditions.tbl:29:10: warning: table MIXED, row 2, column 2: ", "[Type] is compared with a number here and with a string in rule 1 (line 28)", "mixed-types"},
        {"conditions.tbl:31:10: error: table MIXED, row 4, column 2: ", "[size] is listed as SIZE (rule 3)", "letter-case"},
        {"conditions.tbl:32:2: warning: table MIXED, row 5, column 1: ", "a rule without a drawing file", "no-drawing"},
        {"conditions.tbl:33:22: warning: table MIXED, row 6, column 3: ", "fields after the second are ignored", "extra-fields"},
        {"conditions.tbl:40:21: warning: table GROUPING, row 2, column 2: ", "reads as (A || B) && C", "grouping"},
        {"conditions.tbl:43:10: error: table GROUPING, row 5, column 2: ", "a single \"=\" is not an operator; write \"==\"", "no-such-operator"},
        {"conditions.tbl:44:10: error: table GROUPING, row 6, column 2: ", "there is no \"!\" (not) operator", "no-such-operator"},
        {"conditions.tbl:45:18: warning: table GROUPING, row 7, column 2: ", "a comparison of a comparison", "grouping"},
    };
    for (const Expected& e : expected) {
        EXPECT_TRUE(HasFinding(run.out, e.place, e.fragment, e.check)) << e.place << e.fragment << "\n" << run.out;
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

TEST(Check, ReportsTheMistakesPeopleMake)
{
    struct Expected {
        const char* place;
        const char* fragment;
        const char* check;
    };
    const Expected expected[] = {
        {"mistakes.tbl:3:9: error: table SWALLOWED, row 1, column 1: ", "the drawing field holds a condition "
         "(a \";\" or a missing comma before it?): this rule has no condition, so it always holds, and the host "
         "gets \"x.dwg; [A] == 1\" as the file name", "condition-in-drawing"},
        {"mistakes.tbl:8:16: error: table PUMP, row 1, column 1: ", "the drawing field holds a condition",
         "condition-in-drawing"},
        {"mistakes.tbl:11:10: warning: table PUMP, row 4, column 2: ",
         "[Tpye] is used by this rule only, [Type] by 9 rules: is it misspelt?", "misspelt-parameter"},
        {"mistakes.tbl:12:10: warning: table PUMP, row 5, column 2: ",
         "the same condition as rule 2 (line 9): this rule can never be reached", "repeated-condition"},
        {"mistakes.tbl:13:32: warning: table PUMP, row 6, column 2: ",
         "this can never hold: [Size] > 10 and [Size] < 5 exclude each other", "impossible-condition"},
        {"mistakes.tbl:14:48: warning: ", "[Type] == \"A\" and [Type] == \"B\" exclude each other",
         "impossible-condition"},
        {"mistakes.tbl:16:24: error: ", "\"and\" is not an operator here; write \"&&\"", "no-such-operator"},
        {"mistakes.tbl:17:17: error: ", "\"<>\" is not an operator here; write \"!=\"", "no-such-operator"},
        {"mistakes.tbl:18:21: error: ", "'Screw' reads as the number 0: strings take double quotes: \"Screw\"",
         "single-quotes"},
        {"mistakes.tbl:19:12: error: ", "a condition that begins with a double quote is read as a quoted field: "
         "the reader keeps only Screw and drops the rest; write the parameter first, as [Type] == \"Screw\"",
         "quoted-condition"},
        {"mistakes.tbl:22:2: warning: ", "\"bare-wrod\" is not the name of a check, so the comment silences "
         "nothing (did you mean bare-word?)", "unknown-ignore"},
        {"mistakes.tbl:23:21: error: ", "the bare word Gate reads as the number 0", "bare-word"},
        // Columns count characters: "Größe" is seven bytes but five characters.
        {"mistakes.tbl:24:39: error: ", "\"> =\" is not the operator \">=\"", "split-operator"},
        {"mistakes.tbl:25:32: warning: ", "[Size] > 3 and [Size] < 2 exclude each other", "impossible-condition"},
        {"mistakes.tbl:31:1: error: table NOEND: ", "no END before this TABLE line: the reader takes it and the "
         "lines up to the next END as rows of NOEND, so there is no table AFTER", "missing-end"},
        {"mistakes.tbl:36:1: warning: table LAST: ", "the table has no END", "unended-table"},
    };
    Outcome run = Kovra({"check", Data("mistakes.tbl")});
    EXPECT_EQ(run.status, 1);
    for (const Expected& e : expected) {
        EXPECT_TRUE(HasFinding(run.out, e.place, e.fragment, e.check)) << e.place << e.fragment << "\n" << run.out;
    }
    // One finding a mistake: not the rules the swallowed condition shadows, not the pieces
    // "and" or a quoted condition leave, not the rows of a table read for want of its END,
    // not a range that some value meets, nor a finding an ignore comment silences.
    EXPECT_NE(run.out.find("mistakes.tbl: 16 problems found (defaults file)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("    \tp14.dwg, [Type] == \"Größe\" && [Size] > = 2\n"
                           "    \t                                     ^\n"), std::string::npos) << run.out;

    // Strings compare with A-Z folded: "Gate" and "GATE" are one value.
    Outcome folded = KovraWithInput({"check", "-"}, "TABLE T\r\nBEGIN\r\n"
        "\ta.dwg, [Type] == \"Gate\" && [Type] == \"GATE\"\r\n"
        "\tb.dwg, [Type] == \"Gate\" && [Type] != \"gate\"\r\nEND\r\n");
    EXPECT_TRUE(HasFinding(folded.out, "<stdin>:4:36: warning: ", "[Type] == \"Gate\" and [Type] != \"gate\" "
                           "exclude each other", "impossible-condition")) << folded.out;
    EXPECT_NE(folded.out.find("<stdin>: 1 problem found"), std::string::npos) << folded.out;

    struct Whole {
        const char* file;
        const char* finding;
    };
    const Whole wholes[] = {
        {"bom.tbl", "bom.tbl:1:1: error: a UTF-8 byte-order mark: the reader takes its three bytes as text, so "
                    "this line is no TABLE line and table PUMP is not read up to its END; save the file without "
                    "it (kovra fmt --drop-bom) [encoding]\n"},
        {"utf16.tbl", "utf16.tbl: error: the file is UTF-16 text"},
        // Where the bound cuts depends on the bound; that it is named does not.
        {"../../librarytree/data/expansion.tbl", " items the library stops expanding tables it has already "
                    "expanded elsewhere, so this category comes out empty (and "},
    };
    for (const Whole& w : wholes) {
        Outcome one = Kovra({"check", Data(w.file)});
        EXPECT_EQ(one.status, 1) << w.file;
        EXPECT_NE(one.out.find(w.finding), std::string::npos) << one.out;
        EXPECT_NE(one.out.find(": 1 problem found"), std::string::npos) << one.out;
    }
    Outcome cut = Kovra({"check", Data("../../librarytree/data/expansion.tbl")});
    EXPECT_TRUE(HasFinding(cut.out, ": error: table L", "column 2: the tree is cut here: at ", "expansion-bound"))
        << cut.out;
}

TEST(Check, ReadsSeveralFilesAndStandardInput)
{
    Outcome two = Kovra({"check", Data("formatted.tbl"), Data("bom.tbl"), "no-such-file.tbl"});
    EXPECT_EQ(two.status, 2);  // an unreadable file outweighs findings
    EXPECT_NE(two.out.find("formatted.tbl: no problems found (defaults file, 1 table)\n"), std::string::npos);
    EXPECT_NE(two.out.find("bom.tbl: 1 problem found (defaults file)\n"), std::string::npos);
    EXPECT_NE(two.err.find("kovra: no-such-file.tbl: no such file"), std::string::npos) << two.err;

    const std::vector<std::string> viaStdin = {"check", "-"};
    Outcome piped = KovraWithInput(viaStdin, ReadBytes(g_data / "mistakes.tbl"));
    EXPECT_EQ(piped.status, 1);
    EXPECT_TRUE(HasFinding(piped.out, "<stdin>:13:32: warning: ", "[Size] > 10", "impossible-condition")) << piped.out;
    EXPECT_NE(piped.out.find("<stdin>: 16 problems found"), std::string::npos) << piped.out;
}

TEST(Check, WritesJsonAndSarif)
{
    Outcome json = Kovra({"check", "--format=json", Data("formatted.tbl"), Data("bom.tbl")});
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("\"kind\": \"defaults file\",\n      \"tables\": 1,\n      \"findings\": []"),
              std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"line\": 1, \"column\": 1, \"severity\": \"error\", \"check\": \"encoding\", "
                            "\"table\": null, \"row\": 0, \"field\": 0, \"message\": \"a UTF-8 byte-order mark: "),
              std::string::npos) << json.out;

    Outcome sarif = Kovra({"check", "--format=sarif", Data("mistakes.tbl")});
    EXPECT_EQ(sarif.status, 1);
    for (const char* part : {"\"version\": \"2.1.0\"", "\"name\": \"kovra\"",
                             "{\"id\": \"bare-word\", \"shortDescription\": {\"text\": ",
                             "\"columnKind\": \"unicodeCodePoints\"",
                             "{\"ruleId\": \"split-operator\", \"level\": \"error\", \"message\": {\"text\": "
                             "\"table PUMP, row 15, column 2: \\\"> =\\\" is not the operator",
                             "\"region\": {\"startLine\": 24, \"startColumn\": 39}"}) {
        EXPECT_NE(sarif.out.find(part), std::string::npos) << part << "\n" << sarif.out;
    }
    Outcome bad = Kovra({"check", "--format=xml", Data("formatted.tbl")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--format is text, json or sarif, not xml"), std::string::npos) << bad.err;
}

TEST(Check, ReportsCategoriesOfALibraryTree)
{
    Outcome run = Kovra({"check", Data("tree.tbl")});
    EXPECT_EQ(run.status, 1);
    struct Expected {
        const char* place;
        const char* fragment;
        const char* check;
    };
    const Expected expected[] = {
        {"tree.tbl:4:12: error: table MASTER, row 2, column 2: ", "no table named MISSING", "missing-table"},
        {"tree.tbl:5:2: error: table MASTER, row 3, column 1: ", "unknown row kind \"Folder\"", "unknown-kind"},
        {"tree.tbl:18:12: error: table B, row 1, column 2: ", "a cycle: MASTER > A > B > A", "cycle"},
        {"tree.tbl:19:12: error: table B, row 2, column 2: ", "a cycle: MASTER > A > B > MASTER", "cycle"},
        {"tree.tbl:23:1: warning: table ORPHAN: ", "no category reached from MASTER", "unreached-table"},
        {"tree.tbl:31:2: error: table A2, row 2, column 1: ", "a File row without a drawing file", "file-without-drawing"},
    };
    for (const Expected& e : expected) {
        EXPECT_TRUE(HasFinding(run.out, e.place, e.fragment, e.check)) << e.place << e.fragment << "\n" << run.out;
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

TEST(Test, WritesJunitAndReadsCasesFromStandardInput)
{
    const fs::path folder = Copy("pump.cases").parent_path();
    const std::string report = (folder / "report.xml").string();
    Outcome run = Kovra({"test", "--junit", report, Data("defaults.tbl"), Data("pump.cases")});
    EXPECT_EQ(run.status, 1);
    const std::string xml = ReadBytes(report);
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"5\" failures=\"2\">\n", 0),
              0u) << xml;
    EXPECT_NE(xml.find("pump.cases:3: Type=&quot;Centrifugal&quot;, Size=3\"/>\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("pump.cases:4: Type=&quot;Centrifugal&quot;, Size=9\">\n      <failure message=\"expected "
                       "pump-small.dwg, picked pump-large.dwg (rule 3, line 5)\"/>\n    </testcase>\n"),
              std::string::npos) << xml;
    Outcome equals = Kovra({"test", "--junit=" + report, Data("defaults.tbl"), Data("pass.cases")});
    EXPECT_EQ(equals.status, 0);
    EXPECT_NE(ReadBytes(report).find("<testsuites tests=\"5\" failures=\"0\">"), std::string::npos);

    // A byte-order mark, as Notepad writes one, is no part of the component's name.
    Outcome piped = KovraWithInput({"test", Data("defaults.tbl"), "-"},
                                   "\xEF\xBB\xBFPUMP | Type=\"Centrifugal\", Size=3 | pump-small.dwg\r\n");
    EXPECT_EQ(piped.status, 0) << piped.out;
    EXPECT_NE(piped.out.find("1 case, 0 failed"), std::string::npos) << piped.out;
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

TEST(Tree, ReadsStandardInput)
{
    Outcome run = KovraWithInput({"tree", "-"}, ReadBytes(g_data / "json.tbl"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("category \"<stdin>\" key MASTER\n  file ", 0), 0u) << run.out;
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
        {"bom.tbl", "a UTF-8 byte-order mark"},
        {"utf16.tbl", "not rewritten: kovra reads and writes 8-bit text only"},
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
    EXPECT_NE(check.out.find(": error: the library cannot save this content back: " + reason + " [unsavable]"),
              std::string::npos) << check.out;
}

TEST(Fmt, ForceRewritesAFileThatLosesContentAndDropBomKeepsIt)
{
    const fs::path forced = Copy("bom.tbl");
    Outcome run = Kovra({"fmt", "--force", forced.string()});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadBytes(forced), "TABLE VALVE\r\nBEGIN\r\n\tvalve.dwg\r\nEND\r\n\r\n");

    const fs::path dropped = Copy("bom.tbl");
    Outcome drop = Kovra({"fmt", "--drop-bom", dropped.string()});
    EXPECT_EQ(drop.status, 0) << drop.out;
    EXPECT_EQ(ReadBytes(dropped), ReadBytes(g_data / "bom.tbl").substr(3));
}

TEST(Fmt, KeepsCommentsWhereTheyStand)
{
    const fs::path copy = Copy("comments.tbl");
    Outcome diff = Kovra({"fmt", "--check", "--diff", copy.string()});
    EXPECT_EQ(diff.status, 1);
    EXPECT_NE(diff.out.find("(lines shown removed and added alike differ in their line ends: kovra writes CR LF)\n"
                            "--- " + copy.string() + "\n+++ " + copy.string() + " (formatted)\n"
                            "@@ -1,11 +1,12 @@\n-// the pumps of unit 3\n-TABLE PUMP   \n"), std::string::npos)
        << diff.out;
    EXPECT_NE(diff.out.find("+END\n+\n+// at the end\n"), std::string::npos) << diff.out;

    Outcome run = Kovra({"fmt", copy.string()});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadBytes(copy),
        "// the pumps of unit 3\r\n"
        "TABLE PUMP\r\n"
        "// between TABLE and BEGIN\r\n"
        "BEGIN\r\n"
        "   // before the first rule\r\n"
        "\tpump-a.dwg, [Type] == \"A\"\r\n"
        "\t// kovra: ignore bare-word\r\n"
        "\tpump-b.dwg, [Type] == B\r\n"
        "\t// before END\r\n"
        "END\r\n"
        "\r\n"
        "// at the end\r\n");
    // The ignore comment still silences its line.
    Outcome check = Kovra({"check", copy.string()});
    EXPECT_EQ(check.status, 0) << check.out;
}

TEST(Fmt, WritesTheEndALastTableLacks)
{
    // Neither the missing END of the last table nor an ignore comment naming no check
    // loses content.
    const fs::path copy = Copy("unended.tbl");
    Outcome run = Kovra({"fmt", copy.string()});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadBytes(copy), "TABLE T\r\nBEGIN\r\n\ta, b\r\n// kovra: ignore no-such-check\r\nEND\r\n\r\n");
}

TEST(Fmt, CheckPassesExactlyWhenFmtChangesNothing)
{
    // Each file: whether it is formatted; --check must say so, and fmt must then leave
    // it byte for byte (or, refusing, untouched) exactly when --check passed.
    struct Case {
        const char* name;
        bool formatted;
    };
    const Case cases[] = {
        {"formatted.tbl", true},
        {"messy.tbl", false},
        {"comments.tbl", false},
        {"commented.tbl", false},
        {"reader.tbl", false},
        {"bom.tbl", false},
        // What the library saves counts as formatted, trailing empty fields and all.
        {"../../components/data/defaults_saved.tbl", true},
        {"../../librarytree/data/library_saved.tbl", true},
        {"../../librarytree/data/saved_order.tbl", true},
    };
    for (const Case& c : cases) {
        const fs::path source = g_data / c.name;
        const fs::path folder = fs::path("scratch") / "Fmt.Agrees";
        fs::create_directories(folder);
        const fs::path copy = folder / source.filename();
        fs::remove(copy);  // MinGW's copy_file does not overwrite
        fs::copy_file(source, copy);
        Outcome check = Kovra({"fmt", "--check", copy.string()});
        EXPECT_EQ(check.status, c.formatted ? 0 : 1) << c.name << "\n" << check.out;
        Outcome run = Kovra({"fmt", copy.string()});
        const bool unchanged = ReadBytes(copy) == ReadBytes(source);
        EXPECT_EQ(unchanged, c.formatted || run.status == 1) << c.name << "\n" << run.out;
        if (run.status == 0) {
            EXPECT_EQ(Kovra({"fmt", "--check", copy.string()}).status, 0) << c.name;
        }
    }
}

TEST(Fmt, ReadsStandardInputAndSeveralFiles)
{
    Outcome piped = KovraWithInput({"fmt", "-"}, ReadBytes(g_data / "messy.tbl"));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, ReadPrinted(g_data / "messy.formatted.tbl"));
    EXPECT_EQ(piped.err, "");

    const fs::path messy = Copy("messy.tbl");
    const fs::path formatted = messy.parent_path() / "formatted.tbl";
    fs::copy_file(g_data / "formatted.tbl", formatted);
    Outcome both = Kovra({"fmt", "--check", formatted.string(), messy.string()});
    EXPECT_EQ(both.status, 1);
    EXPECT_NE(both.out.find("formatted.tbl: already formatted\n"), std::string::npos) << both.out;
    EXPECT_NE(both.out.find("messy.tbl: would be reformatted\n"), std::string::npos) << both.out;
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
