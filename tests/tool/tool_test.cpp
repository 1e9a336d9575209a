// Runs the kovra program as a process: its output, its exit statuses, and the files it
// leaves behind. Arguments: the program, then the folder of the fixture files.

#include <gtest/gtest.h>

#include <kovra/zo.h>

#include <algorithm>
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
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

using kovra::test::QuoteArgument;
using kovra::test::ReadBytes;

// Set once by main, before any test runs, and only read afterwards. It is an absolute path because
// a test may change the working folder (PrintsEscapedJson does), and a path relative to the
// starting folder would then name nothing.
std::string g_kovra;
// The fixture folder, absolute for the same reason as g_kovra. Tests read from it and hand its
// files to commands that leave them alone; a test that lets the program rewrite a file works on a
// copy under scratch.
fs::path g_data;

// What a program printed: read in text mode, so Windows' CR LF line ends read as LF.
std::string ReadPrinted(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string rather than an error, so a capture
    // that was never written looks like a program that printed nothing. The status check beside it
    // is what tells the two apart.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The result of one finished run. Both texts went through ReadPrinted, so they suit comparisons by
// line; a test that cares about the exact line ends reads kovra.out itself with ReadBytes.
struct Outcome {
    // Stays -1, which no test expects, until a run has stored its exit status.
    int status = -1;
    std::string out;
    std::string err;
};

#ifdef _WIN32
// The mode goes straight to the spawn call. KovraTwiceAtOnce passes _P_NOWAIT, so what comes back
// there is a process handle to wait on with _cwait, not an exit status.
intptr_t SpawnKovra(int mode, const std::vector<std::string>& args)
{
    return kovra::test::SpawnProgram(mode, g_kovra, args);
}
#endif

// Binds the program under test to the shared helper of the same name. The input file is null when
// the test supplies no standard input, which is how Kovra calls it; KovraWithInput names a file.
int RunCapturing(const std::vector<std::string>& args, const char* outFile, const char* errFile,
                 const char* inFile = nullptr)
{
    return kovra::test::RunCapturing(g_kovra, args, outFile, errFile, inFile);
}

// Runs kovra with the arguments, in the current folder, capturing both streams.
Outcome Kovra(const std::vector<std::string>& args)
{
    Outcome run;
    // The capture files have fixed names in the current folder, so the next run reuses them. The
    // texts are therefore read into the Outcome at once, and two test processes must not share a
    // working folder. After a change of folder the captures land in the new one.
    run.status = RunCapturing(args, "kovra.out", "kovra.err");
    run.out = ReadPrinted("kovra.out");
    run.err = ReadPrinted("kovra.err");
    return run;
}

// Runs kovra with the bytes as its standard input.
Outcome KovraWithInput(const std::vector<std::string>& args, const std::string& input)
{
    {
        // The inner block closes the stream, and so flushes it, before the program opens the file;
        // without it the program could read a short or empty input. Binary mode passes CR LF,
        // Ctrl-Z and byte-order marks on exactly as the test wrote them.
        std::ofstream in("kovra.in", std::ios::binary | std::ios::trunc);
        in << input;
    }
    Outcome run;
    run.status = RunCapturing(args, "kovra.out", "kovra.err", "kovra.in");
    run.out = ReadPrinted("kovra.out");
    run.err = ReadPrinted("kovra.err");
    return run;
}

// Joins a fixture's name to the absolute folder, as text for a command line. The name may climb
// out of the folder: "../../librarytree/data/expansion.tbl" reaches the fixtures of another test
// folder.
std::string Data(const char* name)
{
    return (g_data / name).string();
}

// A fresh copy of a fixture in a folder of the test's own; fmt rewrites copies only.
fs::path Copy(const char* name)
{
    // There is a current test only while a test body runs, so Copy must be called from inside one;
    // elsewhere this pointer is null and the next line would read through it.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // Gives for example scratch/Tree.PrintsEscapedJson, relative to the current folder. The depth
    // of two matters: that test enters the folder and returns with "../..".
    const fs::path folder = fs::path("scratch") / (std::string(info->test_suite_name()) + "." + info->name());
    // Emptying the folder first means that it holds exactly the one copy, which the tests rely on
    // when they count its entries to show that no temporary file stayed behind. It also means that
    // a second Copy in the same test deletes the first copy and everything beside it.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(g_data / name, folder / name);
    return folder / name;
}

// Counts overlapping matches too, as each search resumes one character after the last match: "aa"
// is found twice in "aaa". The needles used here cannot overlap themselves, so for them it is a
// plain count.
std::size_t CountOf(const std::string& text, const std::string& needle)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// Splits at LF and leaves the LF out. A final LF adds no empty line, so "a\nb\n" gives two lines
// and an empty text gives none, which lets the size serve as a count of messages. Empty lines in
// the middle are kept, and so is a CR before the LF.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without LF runs to the end of the text. The start then becomes size + 1,
        // which ends the loop.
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
    // The name of a check closes its line, as in " [bare-word]". With no check given the suffix is
    // empty, and the comparison below then holds for any line.
    const std::string name = check.empty() ? std::string() : " [" + check + "]";
    for (const std::string& line : Lines(output)) {
        // The length test must come before compare: for a line shorter than the suffix the
        // subtraction would wrap round to a huge position and compare would throw. Place and
        // fragment are looked for anywhere in the line, because the path in front of the place
        // differs from run to run; all three parts must meet in one line.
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
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with "kovra ". The same idiom is used for prefixes throughout the tests, and the
    // version number after it is left open.
    EXPECT_EQ(version.out.rfind("kovra ", 0), 0u) << version.out;

    Outcome help = Kovra({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"pick", "params", "check", "test", "tree", "fmt", "diff"}) {
        EXPECT_NE(help.out.find(std::string("kovra ") + command), std::string::npos) << command;
    }

    // The general help must name every command of this list, and each command's own help must open
    // with its usage line. A new command belongs in both lists to be covered.
    for (const char* command : {"pick", "params", "check", "test", "tree", "fmt", "diff"}) {
        Outcome commandHelp = Kovra({command, "--help"});
        EXPECT_EQ(commandHelp.status, 0) << command;
        EXPECT_EQ(commandHelp.out.rfind(std::string("usage: kovra ") + command, 0), 0u) << commandHelp.out;
    }

    struct Bad {
        std::vector<std::string> args;
        // A fragment of the error text. The empty one, for the run without arguments, is found in
        // any text, so that row checks the status alone.
        const char* message;
    };
    // An unreadable file gives status 2 as well, so the message is what shows that the arguments
    // were at fault. The rows naming a.tbl depend on this: no test creates such a file, yet the
    // complaint has to be about the option or the command.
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
        {{"check", "--fromat=json", "a.tbl"}, "unknown option --fromat=json (did you mean --format?)"},
        {{"chek", "a.tbl"}, "unknown command 'chek' (did you mean check? see kovra --help)"},
        {{"fmt", "--chek", "a.tbl"}, "unknown option --chek (did you mean --check?)"},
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
    // One run for each command that opens a file, with both operands of test tried in turn. The
    // last row gives check a folder instead of a file, which must fail in the same way.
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
        // The message names the path that failed, which is "." for the folder row and the missing
        // file for the others. For test that holds whichever of its two operands is the missing
        // one.
        const std::string& named = args[0] == "check" && args[1] == "." ? args[1] : missing;
        EXPECT_NE(run.err.find("kovra: " + named + ": "), std::string::npos) << run.err;
        // One unreadable file means one line: no usage text and no second message following from
        // the first.
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
}

// --- pick and params ----------------------------------------------------------------

// The tool takes any path: folders and files named in every script, with spaces,
// past MAX_PATH; it picks from them and rewrites them as from a plain ASCII path.
TEST(Program, TakesEveryPathOfTheMatrix)
{
    // The answer from a plain path is the yardstick for the whole matrix. The next line is an
    // ASSERT because with a failed reference the comparisons of the loop would say nothing about
    // the paths.
    const Outcome reference = Kovra({"pick", Data("defaults.tbl"), "PUMP", "Type=\"Centrifugal\", Size=3"});
    ASSERT_EQ(reference.status, 0);
    for (const std::string& path : kovra::test::MatrixPaths(KOVRA_PATH_NAMES)) {
        // Adds the path to the message of any failure in this round; otherwise a failing EXPECT
        // would not tell which of the paths it was.
        SCOPED_TRACE(path);
        kovra::test::FreshFolderFor(path);
        // The test writes and reads the file through the native form, while the program gets the
        // path as a plain string argument. Both must lead to the same file for the round to pass.
        const fs::path native = kovra::test::Native(path);
        kovra::test::WriteBytes(native, ReadBytes(g_data / "defaults.tbl"));
        const Outcome pick = Kovra({"pick", path, "PUMP", "Type=\"Centrifugal\", Size=3"});
        EXPECT_EQ(pick.status, 0) << pick.err;
        EXPECT_EQ(pick.out, reference.out);

        kovra::test::WriteBytes(native, ReadBytes(g_data / "messy.tbl"));
        // The option is needed to compare with messy.formatted.tbl, which has CR LF line ends:
        // left to itself, fmt gives messy.tbl LF ends, as KeepsLineEndsThatAreAllAlike shows.
        const Outcome fmt = Kovra({"fmt", "--line-ends=crlf", path});
        EXPECT_EQ(fmt.status, 0) << fmt.err;
        EXPECT_EQ(ReadBytes(native), ReadBytes(g_data / "messy.formatted.tbl"));
        // The part before the last slash is the file's folder. One entry in it means that the
        // rewrite replaced the file in place and left no temporary file under this path either.
        EXPECT_EQ(kovra::test::FilesIn(path.substr(0, path.rfind('/'))).size(), 1u);
    }
}

TEST(Pick, PrintsTheFileOfTheFirstRuleThatHolds)
{
    // Rule 2 asks for Type "Centrifugal" and a Size of at most 4, so Size=3 picks the small pump.
    // With Size=9 below, 9 <= 4 fails and rule 3, which asks for the Type alone, gives the large
    // one. That second run also writes the component as pump, so names are found whatever their
    // letter case.
    Outcome run = Kovra({"pick", Data("defaults.tbl"), "PUMP", "Type=\"Centrifugal\", Size=3"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "pump-small.dwg\n");

    // Several value arguments are joined into one values text.
    Outcome joined = Kovra({"pick", Data("defaults.tbl"), "pump", "Type=\"Centrifugal\"", "Size=9"});
    EXPECT_EQ(joined.status, 0);
    EXPECT_EQ(joined.out, "pump-large.dwg\n");

    // The values hold for no earlier rule of VALVE, so its last rule, which has no condition,
    // supplies the drawing.
    Outcome fallback = Kovra({"pick", Data("defaults.tbl"), "VALVE", "Type=\"Ball\""});
    EXPECT_EQ(fallback.out, "valve.dwg\n");
}

TEST(Pick, NoMatchAndNoFileGiveStatusOne)
{
    // Without Type and Material no rule of PUMP can hold. That is an answer, status 1, as is a
    // matching rule that names no drawing; a component that does not exist is a mistake in the
    // request and gives status 2. Scripts can tell the cases apart by status alone.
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
    // The whole text is compared, so the order counts: the request, what each parameter received,
    // each rule up to the first that holds, and the drawing alone on the last line. Any later rule
    // must not appear. Numbers come out with two decimals, 4 as 4.00.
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
    // Each piece runs over several lines, so it also shows that the grouping stands directly under
    // its rule. Rule 7 holds although A is 0: the left comparison 1 < 0 is false, which counts as
    // a number below 5. Rules 3 and 4 have no grouping line, since their rendering already reads
    // as it is evaluated.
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
    // Each text leaves Type without a usable value in a different way: wrong letter case, no
    // equals sign, nothing after it, nothing before the next comma, and a string left open. In
    // none of them can another rule of PUMP step in, so the status is 1 for every row.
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
        // The reason must stand in the same line as "cannot be evaluated", not merely somewhere in
        // the output. The first reason is cut short on purpose, as the tool goes on to say more
        // about the letter case.
        EXPECT_TRUE(HasFinding(run.out, "cannot be evaluated: ", c.reason)) << c.values << "\n" << run.out;
        EXPECT_NE(run.out.find("no rule holds"), std::string::npos) << run.out;
    }
}

TEST(Pick, WarnsWhenTheValuesCannotBeUsed)
{
    // Each values text falls back to a later rule without a word from the library.
    struct Case {
        // Passed as separate arguments, the way a shell would hand them over, and joined by the
        // program into one text.
        std::vector<std::string> values;
        const char* picked;
        // Every warning that is expected, one fragment each. Their number is compared with the
        // lines on standard error, so a surplus warning fails the test just as a missing one does.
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
        // The one case for the SWALLOWED component is recognised by the semicolon in its picked
        // name, "x.dwg; [A] == 1", and takes its table from mistakes.tbl. The other cases all ask
        // PUMP of defaults.tbl. A new case whose drawing holds a semicolon would be sent to
        // SWALLOWED too.
        const bool swallowed = std::string(c.picked).find(';') != std::string::npos;
        std::vector<std::string> args = {"pick", Data(swallowed ? "mistakes.tbl" : "defaults.tbl"),
                                         swallowed ? "SWALLOWED" : "PUMP"};
        args.insert(args.end(), c.values.begin(), c.values.end());
        Outcome run = Kovra(args);
        EXPECT_EQ(run.status, 0) << c.values[0] << run.err;
        EXPECT_EQ(run.out, std::string(c.picked) + "\n");
        // For the case without warnings both sides are 0, so that run must keep standard error
        // empty.
        EXPECT_EQ(Lines(run.err).size(), c.warnings.size()) << run.err;
        for (const char* warning : c.warnings) {
            EXPECT_TRUE(HasFinding(run.err, "kovra: warning: ", warning)) << warning << "\n" << run.err;
        }
        // --strict makes a warning a failure; the drawing is still printed.
        args.insert(args.begin() + 1, "--strict");
        Outcome strict = Kovra(args);
        // The option turns a run with warnings from 0 to 1 but leaves standard output as it was,
        // so a script still receives the drawing's name. Without warnings it changes nothing.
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
    // An unquoted word arrives as the number 0, and the explanation says which word it came from.
    // Material, which was not given, is listed too, so the listing covers the component's
    // parameters and not only the names in the values text.
    Outcome bare = Kovra({"pick", "--explain", Data("defaults.tbl"), "PUMP", "Type=Centrifugal", "Size=3"});
    EXPECT_NE(bare.out.find("values received:\n  Type = 0   (the bare word Centrifugal)\n  Size = 3\n"
                            "  Material: no value: "), std::string::npos) << bare.out;
}

// The words of the shared table for one "cannot be evaluated" reason of the tool.
std::string ReasonWords(const std::string& reason)
{
    // Pairs a piece of the tool's wording with the short words used in explain_samples.txt. When
    // the tool's messages change, this list has to follow; until then ReasonWords answers "unknown
    // reason" and the comparison fails with the new text in view.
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
    // This reason alone puts the parameter's name in the middle: "the string value of Type has no
    // closing quote". The others begin with the name.
    const std::string unterminated = "the string value of ";
    for (const Phrase& p : phrases) {
        // The space that ends the second phrase keeps it from matching the first kind of reason,
        // where a comma follows "values text". The position found also marks where the parameter's
        // name ends.
        const std::size_t at = reason.find(p.text);
        if (at == std::string::npos) {
            continue;
        }
        const bool of = reason.rfind(unterminated, 0) == 0;
        // For "Type has an empty value" the name is all that stands before the phrase, giving "no
        // value Type empty". For an open string it is what lies between the fixed opening and the
        // phrase, giving "no value Type unterminated".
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
    // Empty lines and lines that begin with # carry no case. Each other line holds a component, a
    // values text and the expected rules, with " | " between them.
    for (const std::string& line : Lines(ReadBytes(Data("explain_samples.txt")))) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Cutting at the first and at the last separator leaves everything between them to the
        // values text, so the values may hold " | " themselves. The 3 added below is the
        // separator's length.
        const std::size_t first = line.find(" | ");
        const std::size_t last = line.rfind(" | ");
        Outcome run = Kovra({"pick", "--explain", examples, line.substr(0, first),
                             line.substr(first + 3, last - first - 3)});
        // Rebuilds the table's short form from the explanation. A "rule" line sets the number, the
        // indented verdict after it adds an entry, and the result reads like "1 false; 2 holds".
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
                // 25 is the length of the prefix matched just above, its four leading spaces
                // included, so the reason begins with its first word. A change to that prefix
                // needs a change here.
                words = ReasonWords(out.substr(25));
            } else {
                // The values received, the "grouped as" lines, any warnings and the final drawing
                // are no verdicts and add nothing.
                continue;
            }
            rules += (rules.empty() ? "" : "; ") + number + " " + words;
        }
        EXPECT_EQ(rules, line.substr(last + 3)) << line << "\n" << run.out;
        ++cases;
    }
    // Without a lower bound the test would pass even if the table were empty or every line of it
    // were skipped.
    EXPECT_GT(cases, 10);
}

TEST(Pick, NamesWhyAComponentIsMissing)
{
    struct Case {
        const char* file;
        const char* component;
        const char* message;
    };
    // A misspelt name gets a suggestion; a name that is missing because of the state of the file
    // gets the cause. Some messages stop early, as before the line number in the AFTER row, so the
    // rest of the wording stays free.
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
    // Type comes from rule 1, Size from rule 2 and Material from rule 4. Each is listed once
    // although Type is used in three of the rules.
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
    // A place is file, line and column, then the severity and, for a finding inside a table, the
    // table with its row and column. Only the file's own name is given, so the folder in front of
    // it does not matter. Both line and column count from 1: the cut after 999 characters is
    // reported at column 1000.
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
        {"reader.tbl:25:1000: error: ", "a line of 1201 characters: the reader cuts it after 999", "long-line"},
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
    // Columns count from 1 with the leading tab as one character. In "\td.dwg, [Type] == Gate" the
    // tab is 1, "d.dwg," is 2 to 7, "[Type]" is 9 to 14 and the operator 16 to 17, so Gate is
    // reported at 19. Line and row differ by a constant within a table, so adding a line to the
    // fixture shifts the rows below it here.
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
        {"conditions.tbl:30:10: error: table MIXED, row 3, column 2: ", "[SIZE] is spelt [Size] in 2 rules: the "
            "component lists it as SIZE (its first use, here), so the host passes SIZE=... and those rules cannot "
            "be evaluated; write [Size]", "letter-case"},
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
                              "conditions.tbl:39:", "conditions.tbl:41:",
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
    // One entry for each finding the file must give, sixteen in all, which matches the total
    // checked further down. A mistake added to the fixture needs an entry here and a higher total
    // there.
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
    // The word between the quotes lies before the place, so the caret shows how columns are
    // counted. In characters the \">\" is column 39; in bytes it would be 41, as two of the
    // letters take two bytes each.
    EXPECT_NE(run.out.find("    \tp14.dwg, [Type] == \"Größe\" && [Size] > = 2\n"
                           "    \t                                     ^\n"), std::string::npos) << run.out;

    // Strings compare with A-Z folded: "Gate" and "GATE" are one value.
    Outcome folded = KovraWithInput({"check", "-"}, "TABLE T\r\nBEGIN\r\n"
        "\ta.dwg, [Type] == \"Gate\" && [Type] == \"GATE\"\r\n"
        "\tb.dwg, [Type] == \"Gate\" && [Type] != \"gate\"\r\nEND\r\n");
    // The first rule asks for \"Gate\" and \"GATE\" together, which one value can meet, so it must
    // stay unreported. The second asks for \"Gate\" and at the same time not \"gate\", which
    // nothing meets; its finding points at the != in column 36. The total of one covers the
    // silence about the first.
    EXPECT_TRUE(HasFinding(folded.out, "<stdin>:4:36: warning: ", "[Type] == \"Gate\" and [Type] != \"gate\" "
                           "exclude each other", "impossible-condition")) << folded.out;
    EXPECT_NE(folded.out.find("<stdin>: 1 problem found"), std::string::npos) << folded.out;

    struct Whole {
        const char* file;
        const char* finding;
    };
    // Faults of a whole file, where a single finding must stand for everything that follows from
    // them. The total in the loop below makes sure that the tables lost on reading bring no
    // further findings.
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
    // The same file once more, because the check's name and the table have to be seen in one line
    // with the message, which the plain search above does not establish.
    Outcome cut = Kovra({"check", Data("../../librarytree/data/expansion.tbl")});
    EXPECT_TRUE(HasFinding(cut.out, ": error: table L", "column 2: the tree is cut here: at ", "expansion-bound"))
        << cut.out;
}

TEST(Check, GivesOneFindingPerMistakeWhereItIsAndSaysWhatWasMeant)
{
    // Each file holds one mistake: check reports it once, at its place, with a short
    // message that points at what was meant.
    const std::string rows10 = [] {
        std::string rows;
        for (int i = 1; i <= 10; ++i) {
            rows += "\tv" + std::to_string(i) + ".dwg, [Type] == \"T" + std::to_string(i) + "\"\r\n";
        }
        return rows;
    }();
    struct Case {
        // The complete file, written byte for byte, so line ends and marks count.
        std::string content;
        const char* place;
        const char* fragment;
        const char* check;
        // What the summary calls the file. A file with a MASTER table must be recognised as a
        // library tree even when a byte-order mark hides that table from the reader, as in the
        // first case.
        const char* kind;
    };
    // The long-line case adds up like this: tab, drawing, parameter, operator and opening quote
    // take 16 characters, then come 1448 times x and the closing quote, 1465 in all. The reader
    // keeps 999, so the finding points at column 1000.
    const Case cases[] = {
        {"\xEF\xBB\xBFTABLE MASTER\r\nBEGIN\r\n\tCategory, PUMPS, Pumps\r\nEND\r\n\r\n"
         "TABLE PUMPS\r\nBEGIN\r\n\tFile, p.dwg, Pump, P1\r\nEND\r\n\r\n",
         ":1:1: error: ", "a UTF-8 byte-order mark", "encoding", "library tree file"},
        {"TABLE VALVE\r\nBEGIN\r\n\tv0.dwg, [type] == \"A\"\r\n" + rows10 + "END\r\n\r\n",
         ":3:10: error: table VALVE, row 1, column 2: ", "[type] is spelt [Type] in 10 rules", "letter-case",
         "defaults file"},
        {"TABLE T\r\nBEGIN\r\n\ta.dwg, [A] == \"" + std::string(1448, 'x') + "\"\r\nEND\r\n\r\n",
         ":3:1000: error: ", "a line of 1465 characters: the reader cuts it after 999", "long-line", "defaults file"},
        {"TABLE V\r\nBEGIN\r\n\ta.dwg, [Size] =< 6\r\nEND\r\n\r\n",
         ":3:9: error: table V, row 1, column 2: ", "\"=<\" is not an operator; write \"<=\"", "no-such-operator",
         "defaults file"},
        {"TABLE V\r\nBEGIN\r\n\tpump-c.dwg,, [Type] == \"C\"\r\n\tpump.dwg, [Type] == \"D\"\r\nEND\r\n\r\n",
         ":3:15: error: table V, row 1, column 3: ", "this rule has no condition, so it always holds and catches "
         "everything", "empty-condition", "defaults file"},
        {"TABLE V\r\nBEGIN\r\n\tc.dwg, NOT [Type] == \"Plug\"\r\nEND\r\n\r\n",
         ":3:9: error: table V, row 1, column 2: ", "there is no NOT operator; write the opposite comparison, such as "
         "!= for ==", "no-such-operator", "defaults file"},
        {"TABLE V\r\nBEGIN\r\n\td.dwg, [Type] == \"Gate\" and [Size] < 6\r\nEND\r\n\r\n",
         ":3:26: error: table V, row 1, column 2: ", "\"and\" is not an operator here; write \"&&\"",
         "no-such-operator", "defaults file"},
        // Found by fuzzing: a Ctrl-Z that ends the file before its first line is read.
        {"\x1aTABLE T\r\n", ":1:1: error: ", "a Ctrl-Z byte ends the file for the reader", "ctrl-z",
         "defaults file"},
    };
    const fs::path folder = fs::path("scratch") / "Check.OneFinding";
    fs::create_directories(folder);
    for (const Case& c : cases) {
        const fs::path file = folder / "mistake.tbl";
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // closed and complete before the program is started on it. Truncating lets all cases share
        // one file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        Outcome run = Kovra({"check", file.string()});
        EXPECT_EQ(run.status, 1) << c.fragment;
        EXPECT_TRUE(HasFinding(run.out, file.string() + c.place, c.fragment, c.check)) << run.out;
        EXPECT_NE(run.out.find(": 1 problem found (" + std::string(c.kind) + ")"), std::string::npos) << run.out;
        for (const std::string& line : Lines(run.out)) {
            // Findings have to stay short enough to read. The bound covers the quoted source lines
            // as well, so the line of 1465 characters must be shown shortened.
            EXPECT_LT(line.size(), 320u) << line;
        }
    }
}

TEST(Check, ColoursOnATerminalUnlessNoColorIsSet)
{
#ifdef _WIN32
    GTEST_SKIP() << "no colour on Windows consoles";
#else
    // Checked at run time, since not every system has script(1) at this path; the test then counts
    // as skipped and not as passed.
    if (!fs::exists("/usr/bin/script")) {
        GTEST_SKIP() << "no script(1) to run the tool on a terminal";
    }
    // script(1) gives the tool a terminal; its output is what the terminal showed.
    auto onTerminal = [](const std::string& noColor) {
        // The command goes through two shells, hence the nested quoting: script(1) takes the whole
        // inner command as one argument, and within it the program and the file are quoted again
        // for the shell that script starts. The redirection stands outside, so it catches what the
        // terminal showed, while /dev/null takes the typescript.
        const std::string command = "/usr/bin/script -qec " +
            QuoteArgument("env NO_COLOR=" + noColor + " TERM=xterm " + QuoteArgument(g_kovra) + " check " +
                          QuoteArgument(Data("mistakes.tbl"))) +
            " /dev/null > kovra.tty";
        std::system(command.c_str());
        return ReadBytes("kovra.tty");
    };
    // An empty NO_COLOR counts as not set, so the first run must still colour its output. The last
    // check runs the tool with its output captured in a file, where no escape sequence may appear
    // even though NO_COLOR plays no part.
    EXPECT_NE(onTerminal("").find("\x1b[1;31merror\x1b[0m"), std::string::npos);
    EXPECT_EQ(onTerminal("1").find('\x1b'), std::string::npos);
    EXPECT_EQ(Kovra({"check", Data("mistakes.tbl")}).out.find('\x1b'), std::string::npos);
#endif
}

TEST(Check, WatchRunsAgainWhenAFileChanges)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a shell to stop the watch";
#else
    // A copy, because the command below overwrites the watched file.
    const fs::path copy = Copy("formatted.tbl");
    // The watch runs for three seconds; the file changes after one.
    const std::string command = "timeout 3 " + QuoteArgument(g_kovra) + " check --watch " + QuoteArgument(copy.string()) +
        " > kovra.watch 2>&1 & sleep 1; printf 'TABLE X\\r\\nBEGIN\\r\\n\\ta.dwg, [A] == B\\r\\nEND\\r\\n' > " +
        QuoteArgument(copy.string()) + "; wait";
    std::system(command.c_str());
    const std::string out = ReadBytes("kovra.watch");
    // The three texts show the sequence: a clean first run, the notice of the change, and a
    // finding that only the new content can give.
    EXPECT_NE(out.find("formatted.tbl: no problems found"), std::string::npos) << out;
    EXPECT_NE(out.find("--- kovra check: a file changed, run again\n"), std::string::npos) << out;
    EXPECT_NE(out.find("the bare word B reads as the number 0"), std::string::npos) << out;
    // Standard input cannot be watched for changes, so the combination is a usage error.
    Outcome piped = KovraWithInput({"check", "--watch", "-"}, "");
    EXPECT_EQ(piped.status, 2);
    EXPECT_NE(piped.err.find("--watch needs files"), std::string::npos) << piped.err;
#endif
}

TEST(Check, ReadsSeveralFilesAndStandardInput)
{
    // The unreadable file comes last, after one with nothing to report and one with a finding.
    // Both still get their summaries, so one bad path does not cost the results of the others.
    Outcome two = Kovra({"check", Data("formatted.tbl"), Data("bom.tbl"), "no-such-file.tbl"});
    EXPECT_EQ(two.status, 2);  // an unreadable file outweighs findings
    EXPECT_NE(two.out.find("formatted.tbl: no problems found (defaults file, 1 table)\n"), std::string::npos);
    EXPECT_NE(two.out.find("bom.tbl: 1 problem found (defaults file)\n"), std::string::npos);
    EXPECT_NE(two.err.find("kovra: no-such-file.tbl: no such file"), std::string::npos) << two.err;

    const std::vector<std::string> viaStdin = {"check", "-"};
    Outcome piped = KovraWithInput(viaStdin, ReadBytes(g_data / "mistakes.tbl"));
    EXPECT_EQ(piped.status, 1);
    // The content of mistakes.tbl gives the same places and the same total as when it is read from
    // disk; only the name changes to <stdin>.
    EXPECT_TRUE(HasFinding(piped.out, "<stdin>:13:32: warning: ", "[Size] > 10", "impossible-condition")) << piped.out;
    EXPECT_NE(piped.out.find("<stdin>: 16 problems found"), std::string::npos) << piped.out;
}

TEST(Check, WritesJsonAndSarif)
{
    Outcome json = Kovra({"check", "--format=json", Data("formatted.tbl"), Data("bom.tbl")});
    EXPECT_EQ(json.status, 1);
    // A file without findings is still listed, with an empty list, so a consumer can tell a clean
    // file from one that was not looked at.
    EXPECT_NE(json.out.find("\"kind\": \"defaults file\",\n      \"tables\": 1,\n      \"findings\": []"),
              std::string::npos) << json.out;
    // A finding that belongs to no table has null for the table and 0 for row and field. Rows and
    // fields count from 1, so 0 cannot be mistaken for a real one.
    EXPECT_NE(json.out.find("{\"line\": 1, \"column\": 1, \"severity\": \"error\", \"check\": \"encoding\", "
                            "\"table\": null, \"row\": 0, \"field\": 0, \"message\": \"a UTF-8 byte-order mark: "),
              std::string::npos) << json.out;

    Outcome sarif = Kovra({"check", "--format=sarif", Data("mistakes.tbl")});
    EXPECT_EQ(sarif.status, 1);
    for (const char* piece : {"\"version\": \"2.1.0\"", "\"name\": \"kovra\"",
                             "{\"id\": \"bare-word\", \"shortDescription\": {\"text\": ",
                             "\"columnKind\": \"unicodeCodePoints\"",
                             "{\"ruleId\": \"split-operator\", \"level\": \"error\", \"message\": {\"text\": "
                             "\"table PUMP, row 15, column 2: \\\"> =\\\" is not the operator",
                             "\"region\": {\"startLine\": 24, \"startColumn\": 39}"}) {
        EXPECT_NE(sarif.out.find(piece), std::string::npos) << piece << "\n" << sarif.out;
    }
    // The invocation, a page and a full description per check, and each result's fix.
    for (const char* piece : {"\"invocations\": [\n        {\"commandLine\": \"kovra check --format=sarif ",
                             "\"executionSuccessful\": true", "checks/bare-word.md\"",
                             "\"fullDescription\": {\"text\": \"A word that is no parameter",
                             "\"fixes\": [{\"description\": {\"text\": \"replace \\\"and\\\" with \\\"&&\\\"\"}",
                             "\"deletedRegion\": {\"startLine\": 16, \"startColumn\": 24, \"endColumn\": 27}, "
                             "\"insertedContent\": {\"text\": \"&&\"}"}) {
        EXPECT_NE(sarif.out.find(piece), std::string::npos) << piece << "\n" << sarif.out;
    }
    // A file that cannot be read is in the output too, and fails the run.
    const std::string missing = "no-such.tbl";
    Outcome jsonMissing = Kovra({"check", "--format=json", Data("formatted.tbl"), missing});
    EXPECT_EQ(jsonMissing.status, 2);
    EXPECT_NE(jsonMissing.out.find("\"path\": \"" + missing + "\",\n      \"error\": \"no such file\""),
              std::string::npos) << jsonMissing.out;
    Outcome sarifMissing = Kovra({"check", "--format=sarif", missing});
    EXPECT_EQ(sarifMissing.status, 2);
    // Both elements must have one type for the braced list to be usable in a range-for. The second
    // is a std::string because of the concatenation, so the first is made one explicitly.
    for (const std::string& piece : {std::string("\"executionSuccessful\": false"),
                                    "{\"level\": \"error\", \"message\": {\"text\": \"" + missing + ": no such file\"}"}) {
        EXPECT_NE(sarifMissing.out.find(piece), std::string::npos) << piece << "\n" << sarifMissing.out;
    }

    Outcome bad = Kovra({"check", "--format=xml", Data("formatted.tbl")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--format is text, json or sarif, not xml"), std::string::npos) << bad.err;
}

TEST(Check, FixAppliesTheFixesTheMessagesSpellOutAndLeavesTheRest)
{
    // Each file, and what check --fix makes of it: fixed and formatted, so that check
    // no longer reports what was fixed and fmt --check passes.
    struct Case {
        std::string before;
        std::string after;
        const char* left;  // a finding --fix leaves, or ""
    };
    // Some rows need more than one round: the option works until nothing it can change is left,
    // and then formats. The row with two tables gets an END and the blank line after it; the
    // MASTER row gets its category's target renamed to the table that exists; the last keeps its
    // empty condition, as dropping the comma would change what the rule picks.
    const Case cases[] = {
        {"TABLE V\r\nBEGIN\r\n\ta.dwg, [S] =< 6 and [T] == 'x'\r\n\tb.dwg, [S] => 1 or [T] == \"y\"\r\nEND\r\n\r\n",
         "TABLE V\r\nBEGIN\r\n\ta.dwg, [S] <= 6 && [T] == \"x\"\r\n\tb.dwg, [S] >= 1 || [T] == \"y\"\r\nEND\r\n\r\n", ""},
        {"TABLE CAP\r\nBEGIN\r\n\tendcap.dwg, [Type] == \"Cap\"\r\n\tcap.dwg\r\nEND\r\n\r\n",
         "TABLE CAP\r\nBEGIN\r\n\t\"endcap.dwg\", [Type] == \"Cap\"\r\n\tcap.dwg\r\nEND\r\n\r\n", ""},
        {"\xEF\xBB\xBFTABLE P\r\nBEGIN\r\n\tp.dwg\r\nEND\r\n\r\n", "TABLE P\r\nBEGIN\r\n\tp.dwg\r\nEND\r\n\r\n", ""},
        {"TABLE A\r\nBEGIN\r\n\ta.dwg, [N] == 1\r\nTABLE B\r\nBEGIN\r\n\tb.dwg, [N] == 2\r\nEND\r\n\r\n",
         "TABLE A\r\nBEGIN\r\n\ta.dwg, [N] == 1\r\nEND\r\n\r\nTABLE B\r\nBEGIN\r\n\tb.dwg, [N] == 2\r\nEND\r\n\r\n", ""},
        {"TABLE V\r\nBEGIN\r\n\ta.dwg, [type] == \"A\"\r\n\tb.dwg, [Type] == \"B\"\r\n\tc.dwg, [Type] == \"C\"\r\n"
         "\td.dwg, [Tpye ] == \"D\"\r\nEND\r\n\r\n",
         "TABLE V\r\nBEGIN\r\n\ta.dwg, [Type] == \"A\"\r\n\tb.dwg, [Type] == \"B\"\r\n\tc.dwg, [Type] == \"C\"\r\n"
         "\td.dwg, [Type] == \"D\"\r\nEND\r\n\r\n", ""},
        {"TABLE MASTER\r\nBEGIN\r\n\tCategory, VALVES, Valves\r\nEND\r\n\r\nTABLE VALVE\r\nBEGIN\r\n"
         "\tFile, v.dwg, Valve, V1\r\nEND\r\n\r\n",
         "TABLE MASTER\r\nBEGIN\r\n\tCategory, VALVE, Valves\r\nEND\r\n\r\nTABLE VALVE\r\nBEGIN\r\n"
         "\tFile, v.dwg, Valve, V1\r\nEND\r\n\r\n", ""},
        // LF line ends stay LF.
        {"TABLE V\nBEGIN\n\ta.dwg, [S] =< 6\nEND\n\n", "TABLE V\nBEGIN\n\ta.dwg, [S] <= 6\nEND\n\n", ""},
        // What could change a pick otherwise than meant stays a finding.
        {"TABLE V\r\nBEGIN\r\n\tc.dwg, NOT [Type] == \"Plug\" and [S] > 1\r\n\tp.dwg,, [Type] == \"C\"\r\nEND\r\n\r\n",
         "TABLE V\r\nBEGIN\r\n\tc.dwg, NOT [Type] == \"Plug\" && [S] > 1\r\n\tp.dwg, , [Type] == \"C\"\r\nEND\r\n\r\n",
         "[empty-condition]"},
    };
    const fs::path folder = fs::path("scratch") / "Check.Fix";
    fs::create_directories(folder);
    const fs::path file = folder / "fix.tbl";
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.before;
        // With --diff the command only shows what it would do, so the file must still hold the old
        // bytes. The status is 1 because there is something to change.
        Outcome preview = Kovra({"check", "--fix", "--diff", file.string()});
        EXPECT_EQ(preview.status, 1);
        EXPECT_NE(preview.out.find("+++ " + file.string() + " (fixed)"), std::string::npos) << preview.out;
        EXPECT_EQ(ReadBytes(file), c.before);
        // SARIF carries the fixes of the first pass, in the same words.
        const std::string sarif = Kovra({"check", "--format=sarif", file.string()}).out;
        // 11 is the length of \"would fix: \". What follows it, up to the check's name in square
        // brackets, is the description of the first change, and SARIF has to carry the same words.
        const std::string first = preview.out.substr(preview.out.find("would fix: ") + 11);
        std::string description = first.substr(0, first.find(" ["));
        // Escapes the quotes as JSON does, so the text can be looked for in the SARIF output:
        // replace \"and\" gets a backslash before each quote. The step of 2 passes over the
        // inserted backslash and the quote itself; a smaller step would find the same quote again
        // and never end.
        for (std::size_t at = 0; (at = description.find('"', at)) != std::string::npos; at += 2) {
            description.insert(at, "\\");
        }
        EXPECT_NE(sarif.find("\"fixes\": [{\"description\": {\"text\": \"" + description + "\"}"), std::string::npos)
            << description << "\n" << sarif;

        Outcome fix = Kovra({"check", "--fix", file.string()});
        EXPECT_EQ(ReadBytes(file), c.after) << fix.out << fix.err;
        EXPECT_NE(fix.out.find(": fixed: "), std::string::npos) << fix.out;
        // The status speaks of the file as it now is: 0 when nothing is left to report, 1 when a
        // finding stays that the tool will not settle by itself.
        EXPECT_EQ(fix.status, *c.left ? 1 : 0) << fix.out;
        if (*c.left) {
            EXPECT_NE(fix.out.find(c.left), std::string::npos) << fix.out;
        }
        EXPECT_EQ(Kovra({"fmt", "--check", file.string()}).status, 0) << c.after;
        // The folder holds this one file for all cases, so a second entry would be a temporary
        // file left by the rewrite.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
    // A file with nothing to fix is left as it is, formatted or not.
    const std::string messy = ReadBytes(g_data / "messy.tbl");
    // This file is badly laid out but has no mistake to put right. The command formats only what
    // it has changed, so these bytes must survive although fmt would rewrite them.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << messy;
    Outcome nothing = Kovra({"check", "--fix", file.string()});
    EXPECT_EQ(nothing.out.find("fixed"), std::string::npos) << nothing.out;
    EXPECT_EQ(ReadBytes(file), messy);

    Outcome diffAlone = Kovra({"check", "--diff", file.string()});
    EXPECT_EQ(diffAlone.status, 2);
    EXPECT_NE(diffAlone.err.find("--diff goes with --fix"), std::string::npos) << diffAlone.err;
}

TEST(Help, DescribesEveryCheckAndMatchesItsPageOfTheDocs)
{
    Outcome help = Kovra({"help", "end-in-row"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("end-in-row (error): a row that begins with END", 0), 0u) << help.out;
    for (const char* piece : {"\nExample:\n    \tendcap.dwg", "\nFix: Write the first field in double quotes"}) {
        EXPECT_NE(help.out.find(piece), std::string::npos) << piece << help.out;
    }
    Outcome unknown = Kovra({"help", "bare-wrd"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("no command or check named bare-wrd (did you mean bare-word?)"), std::string::npos)
        << unknown.err;
    // The help command accepts a command's name as well as a check's, and answers with the same
    // usage text as the command's own --help.
    EXPECT_EQ(Kovra({"help", "fmt"}).out.rfind("usage: kovra fmt", 0), 0u);
    // The generated page of each check is the one in the docs.
    const fs::path pages = g_data / ".." / ".." / ".." / "docs" / "checks";
    std::size_t checked = 0;
    for (const auto& entry : fs::directory_iterator(pages)) {
        // A page's file name without its extension is the name of the check. A page for a check
        // that no longer exists fails on the status, since help does not know the name.
        const std::string name = entry.path().stem().string();
        Outcome page = Kovra({"help", "--markdown", name});
        EXPECT_EQ(page.status, 0) << name;
        EXPECT_EQ(page.out, ReadPrinted(entry.path())) << name << ": regenerate docs/checks";
        ++checked;
    }
    Outcome sarif = Kovra({"check", "--format=sarif", Data("formatted.tbl")});
    // The loop starts from the pages, so it would not notice a check that has none. Comparing the
    // number of pages with the checks SARIF describes and with the list of help --checks closes
    // that gap.
    EXPECT_EQ(checked, CountOf(sarif.out, "\"helpUri\": "));
    EXPECT_EQ(checked, Lines(Kovra({"help", "--checks"}).out).size());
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
    // A cycle is reported at the row that closes it, with the whole path from MASTER: table B is
    // reached through A, and its rows lead back to A and to MASTER. The unreached table is
    // reported at its TABLE line, as no row refers to it.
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
    // Six entries above and six problems here: a cycle or a missing table is reported once and not
    // again for each way that leads to it.
    EXPECT_NE(run.out.find("6 problems found (library tree file)"), std::string::npos) << run.out;
}

TEST(Check, CleanFilesGiveStatusZero)
{
    struct Case {
        const char* name;
        const char* summary;
    };
    // The summary also gives the kind of file and the number of tables, which shows that the file
    // was really read and not passed as empty.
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

// A component of 10,000 rules is checked in blocks of rules read side by side: what
// depends on earlier rules still reaches across the blocks, and stops at the component.
TEST(Check, FindsWhatEarlierRulesExplainAcrossThousandsOfRules)
{
    std::string text = "TABLE BIG\nBEGIN\n";
    // Rule r stands on line r + 2, after the TABLE and BEGIN lines. Rule 9000 repeats rule 10,
    // rule 8000 misspells the parameter and rule 9999 holds for any values; each other rule tests
    // a Size of its own, so nothing else is to be found.
    for (int r = 1; r <= 10000; ++r) {
        const std::string condition = r == 9000 ? "[Size] == 10" : r == 8000 ? "[Szie] == 8000"
                                    : r == 9999 ? "1 == 1" : "[Size] == " + std::to_string(r);
        text += "\td" + std::to_string(r) + ".dwg, " + condition + "\n";
    }
    // SMALL asks for Size 10 as rules 10 and 9000 of BIG do, and it comes after the rule that
    // always holds. Neither may count against it, as it is another component; the total of three
    // at the end checks that.
    text += "END\nTABLE SMALL\nBEGIN\n\ts.dwg, [Size] == 10\nEND\n";
    const Outcome run = KovraWithInput({"check", "-"}, text);
    EXPECT_EQ(run.status, 1);
    // Of the 10000 rules, 8000 has the misspelling and 9999 has no parameter, which leaves 9998
    // that use [Size]. The count is right only if the whole component is taken together.
    EXPECT_TRUE(HasFinding(run.out, "<stdin>:8002:13: warning: table BIG, row 8000, column 2: ",
                           "[Szie] is used by this rule only, [Size] by 9998 rules", "misspelt-parameter"))
        << run.out;
    EXPECT_TRUE(HasFinding(run.out, "<stdin>:9002:13: warning: table BIG, row 9000, column 2: ",
                           "the same condition as rule 10 (line 12): this rule can never be reached",
                           "repeated-condition"))
        << run.out;
    EXPECT_TRUE(HasFinding(run.out, "<stdin>:10002:2: warning: table BIG, row 10000, column 1: ",
                           "this rule can never be reached: rule 9999 (line 10001) always holds", "unreachable"))
        << run.out;
    EXPECT_NE(run.out.find("3 problems found"), std::string::npos) << run.out;
}

// --- test ---------------------------------------------------------------------------

TEST(Test, ReportsFailingCasesAndRulesNoCaseReached)
{
    Outcome run = Kovra({"test", Data("defaults.tbl"), Data("pump.cases")});
    EXPECT_EQ(run.status, 1);
    // The case expects the small pump for Size=9, but rule 2 stops at 4 and rule 3 answers. The
    // report names the rule and its line so that the reader can go straight to it.
    EXPECT_TRUE(HasFinding(run.out, "pump.cases:4: PUMP | Type=\"Centrifugal\", Size=9: ",
                           "expected pump-small.dwg, picked pump-large.dwg (rule 3, line 5)")) << run.out;
    EXPECT_TRUE(HasFinding(run.out, "pump.cases:7: NOSUCH | A=1: ", "no component NOSUCH")) << run.out;
    // Cases that pass are not listed, so a long run shows only what needs attention.
    EXPECT_FALSE(HasFinding(run.out, "pump.cases:3:", "")) << run.out;
    EXPECT_FALSE(HasFinding(run.out, "pump.cases:5:", "")) << run.out;
    // Each rule that no case reached is listed with its condition and drawing, and a missing
    // condition or drawing is said in words. PUMP rule 2 was reached by a case and must not be
    // among them.
    EXPECT_TRUE(HasFinding(run.out, "defaults.tbl: PUMP rule 1, line 3: ", "[Type] == BLANK -> pump-blank.dwg"));
    EXPECT_TRUE(HasFinding(run.out, "defaults.tbl: PUMP rule 4, line 6: ", "-> pump-other.dwg"));
    EXPECT_TRUE(HasFinding(run.out, "defaults.tbl: VALVE rule 2, line 12: ", "(no condition) -> valve.dwg"));
    EXPECT_TRUE(HasFinding(run.out, "defaults.tbl: NOFILE rule 1, line 17: ", "-> (no file)"));
    EXPECT_FALSE(HasFinding(run.out, "PUMP rule 2,", "")) << run.out;
    // PUMP has four rules, VALVE two and NOFILE one, seven in all. The four listed above as
    // unreached leave three.
    EXPECT_NE(run.out.find("5 cases, 2 failed; 3 of 7 rules reached\n"), std::string::npos) << run.out;
}

TEST(Test, PassingCasesGiveStatusZeroAndMalformedLinesStatusTwo)
{
    Outcome pass = Kovra({"test", Data("defaults.tbl"), Data("pass.cases")});
    EXPECT_EQ(pass.status, 0) << pass.out;
    EXPECT_NE(pass.out.find("5 cases, 0 failed; 3 of 7 rules reached\n"), std::string::npos) << pass.out;

    // A line that is no case gives status 2 and not 1, so a broken cases file is not taken for a
    // failing table.
    Outcome bad = Kovra({"test", Data("defaults.tbl"), Data("bad.cases")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad.cases:2: a case is COMPONENT | VALUES | EXPECTED"), std::string::npos) << bad.err;
}

TEST(Test, WritesJunitAndReadsCasesFromStandardInput)
{
    // Copy is used here for its emptied folder, where the report goes; the cases are read from the
    // fixture itself.
    const fs::path folder = Copy("pump.cases").parent_path();
    const std::string report = (folder / "report.xml").string();
    Outcome run = Kovra({"test", "--junit", report, Data("defaults.tbl"), Data("pump.cases")});
    EXPECT_EQ(run.status, 1);
    const std::string xml = ReadBytes(report);
    // The prefix stops inside the time attribute, as durations change from run to run.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"5\" failures=\"2\" "
                        "errors=\"0\" time=\"", 0), 0u) << xml;
    EXPECT_NE(xml.find("pump.cases:3: Type=&quot;Centrifugal&quot;, Size=3\" time=\"0."), std::string::npos) << xml;
    EXPECT_NE(xml.find("\">\n      <failure message=\"expected "
                       "pump-small.dwg, picked pump-large.dwg (rule 3, line 5)\"/>\n    </testcase>\n"),
              std::string::npos) << xml;
    EXPECT_EQ(CountOf(xml, " time=\""), 7u) << xml;  // the run, the suite and each of the 5 cases
    // The option also takes its value after an equals sign. Writing to the same path again must
    // replace the first report, which counted two failures.
    Outcome equals = Kovra({"test", "--junit=" + report, Data("defaults.tbl"), Data("pass.cases")});
    EXPECT_EQ(equals.status, 0);
    EXPECT_NE(ReadBytes(report).find("<testsuites tests=\"5\" failures=\"0\" errors=\"0\""), std::string::npos);

    // A malformed cases file is a report with the error, for CI to show.
    Outcome malformed = Kovra({"test", "--junit", report, Data("defaults.tbl"), Data("bad.cases")});
    EXPECT_EQ(malformed.status, 2);
    const std::string error = ReadBytes(report);
    // The file as a whole is reported as one test with an error, and not as a failure, so the
    // report is valid even though no case ran.
    EXPECT_NE(error.find("<testsuites tests=\"1\" failures=\"0\" errors=\"1\""), std::string::npos) << error;
    EXPECT_NE(error.find("<error message=\"" + Data("bad.cases") + ":2: a case is COMPONENT | VALUES | EXPECTED"),
              std::string::npos) << error;
#ifndef _WIN32
    // The report is written as the library saves: never through a dangling link.
    const fs::path planted = folder / "planted.xml";
    // The target does not exist, because Copy emptied the folder, so the link leads nowhere. The
    // program must refuse with status 2, and the target must still be missing afterwards.
    fs::create_symlink(folder / "elsewhere.xml", planted);
    Outcome refused = Kovra({"test", "--junit", planted.string(), Data("defaults.tbl"), Data("pass.cases")});
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_FALSE(fs::exists(folder / "elsewhere.xml"));
#endif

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
    // The root shows the path as it was given. A category that leads back to a table already on
    // its own path is printed without children, which ends the cycles of A and MASTER; a table
    // shared by two categories is printed in full under both. The key keeps the spelling of the
    // row, a for table A, and a missing table is an empty category.
    EXPECT_EQ(run.out,
        "category \"" + copy.string() + "\" key MASTER\n"
        "├── category \"Alpha\" key A\n"
        "│   ├── category \"Beta\" key B\n"
        "│   │   ├── category \"Back to A\" key a\n"
        "│   │   ├── category \"Back to master\" key MASTER\n"
        "│   │   └── category \"Shared\" key A2\n"
        "│   │       ├── file \"Shared file\" key s.dwg code S\n"
        "│   │       └── file \"\" key  code \n"
        "│   ├── category \"Shared too\" key A2\n"
        "│   │   ├── file \"Shared file\" key s.dwg code S\n"
        "│   │   └── file \"\" key  code \n"
        "│   └── file \"A file\" key a.dwg code AF\n"
        "├── category \"Nowhere\" key MISSING\n"
        "└── file \"Top\" key top.dwg code T\n");
    // A file in a code page other than UTF-8 gets ASCII guide lines.
    Outcome latin1 = KovraWithInput({"tree", "-"}, "TABLE MASTER\r\nBEGIN\r\n\tFile, a.dwg, Caf\xE9, C\r\n"
                                    "\tFile, b.dwg, B, D\r\nEND\r\n");
    // The byte E9 alone is not valid UTF-8, so the guide lines are drawn in ASCII to avoid mixing
    // two encodings in one output. The name itself passes through with its byte unchanged.
    EXPECT_EQ(latin1.out, "category \"<stdin>\" key MASTER\n|-- file \"Caf\xE9\" key a.dwg code C\n"
                          "`-- file \"B\" key b.dwg code D\n");
}

TEST(Tree, ReadsStandardInputThroughACopyItRemoves)
{
#ifdef _WIN32
    GTEST_SKIP() << "the temporary directory is the user's own";
#else
    // The copy goes in a folder of the tool's own inside TMPDIR, which is gone after.
    const fs::path temporary = fs::absolute(fs::path("scratch") / "Tree.Tmpdir");
    fs::remove_all(temporary);
    fs::create_directories(temporary);
    // The program inherits the environment of this process, so the variable is set only around the
    // one run and removed before the checks.
    setenv("TMPDIR", temporary.string().c_str(), 1);
    Outcome run = KovraWithInput({"tree", "-"}, ReadBytes(g_data / "tree.tbl"));
    unsetenv("TMPDIR");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("file \"Top\" key top.dwg code T"), std::string::npos) << run.out;
    // The run succeeded, so its copy was written and read; an empty folder now shows that both the
    // copy and the folder made for it were removed.
    EXPECT_TRUE(fs::is_empty(temporary));
#endif
}

TEST(Tree, PrintsEscapedJson)
{
    const fs::path copy = Copy("json.tbl");
    // The tree's root is named after the path given, so running inside the folder gives the plain
    // \"json.tbl\" that the expected text holds. The captures of this run land in that folder too,
    // which is why Kovra must finish before the folder changes back.
    fs::current_path(copy.parent_path());
    Outcome run = Kovra({"tree", "--json", "json.tbl"});
    // Two levels up is where the test started, given the depth of the folders Copy makes. Without
    // this step the tests that follow would create their files inside this folder.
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

TEST(Tree, JsonKeepsTheTextsOfAUtf8File)
{
    // In the input, a \\x escape takes in every hexadecimal digit that follows it. It works here
    // because r, a space and a comma are none; a letter from a to f right after an escape would
    // change the byte.
    Outcome run = KovraWithInput({"tree", "--json", "-"},
                                 "TABLE MASTER\r\nBEGIN\r\n\tFile, f.dwg, F\xC3\xBCr \xE2\x82\xAC, C\r\nEND\r\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\"displayName\": \"F\xC3\xBCr \xE2\x82\xAC\""), std::string::npos) << run.out;
}

TEST(Tree, ReadsStandardInput)
{
    Outcome run = KovraWithInput({"tree", "-"}, ReadBytes(g_data / "json.tbl"));
    EXPECT_EQ(run.status, 0) << run.err;
    // Only the start is compared. The file has a byte that is no UTF-8, hence the ASCII guide, and
    // the root is named <stdin> and not after the temporary copy the program reads.
    EXPECT_EQ(run.out.rfind("category \"<stdin>\" key MASTER\n|-- file ", 0), 0u) << run.out;
}

TEST(Tree, AFileWithoutMasterIsNoTree)
{
    // The mark hides the first TABLE line from the reader, and here that is MASTER itself. The
    // message has to give this cause, as the table is plainly there for anyone who opens the file.
    Outcome marked = KovraWithInput({"tree", "-"}, "\xEF\xBB\xBFTABLE MASTER\r\nBEGIN\r\n\tFile, a.dwg, A, C\r\nEND\r\n");
    EXPECT_EQ(marked.status, 1);
    EXPECT_NE(marked.err.find("no MASTER table, so no library tree (the file begins with a UTF-8 byte-order mark"),
              std::string::npos) << marked.err;
    Outcome run = Kovra({"tree", Data("defaults.tbl")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("defaults.tbl: no MASTER table"), std::string::npos) << run.err;
}

TEST(Diff, ShowsTheChangeAsContent)
{
    const fs::path folder = fs::path("scratch") / "Diff";
    fs::create_directories(folder);
    // Writes a file of the test's folder and returns its path for the command line. The stream is
    // a temporary, closed when the statement ends, so the content is complete before the program
    // reads it.
    auto write = [&](const char* name, const std::string& content) {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << content;
        return (folder / name).string();
    };
    // Saved again with its tables renumbered, one file added and one renamed.
    const std::string oldTree = write("old.tbl",
        "TABLE MASTER\r\nBEGIN\r\n\tCategory, PUMPS, Pumps\r\n\tFile, top.dwg, Top, T\r\nEND\r\n\r\n"
        "TABLE PUMPS\r\nBEGIN\r\n\tFile, a.dwg, Pump A, A\r\n\tFile, b.dwg, Pump B, B\r\nEND\r\n\r\n");
    // PUMPS becomes MASTER-1, the first two files change places, Pump A gets another name and Pump
    // C is new. Only the last two are changes of content; the renamed table and the order of the
    // files must not be reported.
    const std::string newTree = write("new.tbl",
        "TABLE MASTER\r\nBEGIN\r\n\tCategory, MASTER-1, Pumps\r\n\tFile, top.dwg, Top, T\r\nEND\r\n\r\n"
        "TABLE MASTER-1\r\nBEGIN\r\n\tFile, b.dwg, Pump B, B\r\n\tFile, a.dwg, Pump A2, A\r\n"
        "\tFile, c.dwg, Pump C, C\r\nEND\r\n\r\n");
    Outcome tree = Kovra({"diff", oldTree, newTree});
    EXPECT_EQ(tree.status, 1);
    EXPECT_EQ(tree.out,
        "~ file a.dwg \"Pump A\" code A in Pumps is now file a.dwg \"Pump A2\" code A\n"
        "+ file c.dwg \"Pump C\" code C in Pumps\n");

    const std::string oldDefaults = write("old-defaults.tbl",
        "TABLE PUMP\r\nBEGIN\r\n\tp1.dwg, [A] == 1\r\n\tp2.dwg, [A] == 2\r\n\tp3.dwg, [A] == 3\r\n"
        "\tp4.dwg\r\nEND\r\n\r\nTABLE OLD\r\nBEGIN\r\n\to.dwg\r\nEND\r\n\r\n");
    // p1 goes from first to third place, so p2 and p3 each move up by one. Order decides which
    // rule wins, so a move is reported here, but once for the rule that moved and not for those
    // that slid up. Rule 4 gains a condition, and OLD gives way to NEW.
    const std::string newDefaults = write("new-defaults.tbl",
        "TABLE PUMP\r\nBEGIN\r\n\tp2.dwg, [A] == 2\r\n\tp3.dwg, [A] == 3\r\n\tp1.dwg, [A] == 1\r\n"
        "\tp4.dwg, [A] == 4\r\nEND\r\n\r\nTABLE NEW\r\nBEGIN\r\n\tn.dwg\r\nEND\r\n\r\n");
    Outcome defaults = Kovra({"diff", oldDefaults, newDefaults});
    EXPECT_EQ(defaults.status, 1);
    EXPECT_EQ(defaults.out,
        "- component OLD, 1 rule\n"
        "PUMP: > p1.dwg, [A] == 1: moved from rule 1 to rule 3\n"
        "PUMP: ~ rule 4: p4.dwg is now p4.dwg, [A] == 4\n"
        "+ component NEW, 1 rule\n");

    // The same content in another layout, and git's diff driver with an added file.
    const std::string relaid = write("relaid.tbl", "table PUMP\nbegin\n p2.dwg,[A] == 2\n p3.dwg,[A] == 3\n"
        " p1.dwg, [A] == 1\n p4.dwg, [A] == 4\nend\nTABLE NEW\nBEGIN\nn.dwg\nEND\n");
    // Lower-case keywords, other spacing and LF line ends are layout, so the status is 0 and one
    // line says why there is nothing to show.
    Outcome same = Kovra({"diff", newDefaults, relaid});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, relaid + ": the same content, laid out otherwise\n");
    // These are the seven arguments git hands to an external diff: the path, then file, hash and
    // mode of the old side and of the new. /dev/null as the old file means that the file was
    // added. The status is 0 although there are differences, because git takes any other status of
    // its driver for a failure.
    Outcome git = Kovra({"diff", "--git", "pumps.tbl", "/dev/null", ".", ".", newDefaults, "0", "100644"});
    EXPECT_EQ(git.status, 0);
    EXPECT_EQ(git.out, "kovra diff pumps.tbl\n+ component PUMP, 4 rules\n+ component NEW, 1 rule\n");
}

// --- fmt ----------------------------------------------------------------------------

TEST(Fmt, RewritesInTheLibrarysLayoutAndThenLeavesTheFileAlone)
{
    const fs::path copy = Copy("messy.tbl");
    // Reports with status 1 that the layout differs, and must leave the file's bytes alone.
    Outcome check = Kovra({"fmt", "--check", copy.string()});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(ReadBytes(copy), ReadBytes(g_data / "messy.tbl"));

    Outcome run = Kovra({"fmt", "--line-ends=crlf", copy.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadBytes(copy), ReadBytes(g_data / "messy.formatted.tbl"));

    // The formatted result has to pass its own check, so formatting twice gives the same as
    // formatting once.
    Outcome again = Kovra({"fmt", "--check", copy.string()});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("already formatted"), std::string::npos);
    // The one entry is the file itself, after a check, a rewrite and another check.
    EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1);
}

TEST(Fmt, RefusesToLoseContentSaysHowToFixItAndKeepsEveryByte)
{
    // Each file loses content on reading; fmt and fmt --check list it, say how to fix
    // it, and leave the file as it is, with nothing beside it.
    struct Case {
        const char* name;
        const char* finding;
        const char* fix;
    };
    const Case cases[] = {
        {"reader.tbl", "text outside a table", "the library cannot save it"},
        {"bom.tbl", "a UTF-8 byte-order mark", "--drop-bom drops the byte-order mark; kovra check --fix makes"},
        {"endcap.tbl", "write the first field in double quotes: \"endcap.dwg\"", "kovra check --fix makes the fixes"},
        {"noend.tbl", "so there is no table SECOND; add END before this line", "kovra check --fix makes the"},
        {"utf16.tbl", "save the file as UTF-8", "rewritten: kovra reads and writes 8-bit text only"},
    };
    for (const Case& c : cases) {
        // Both modes have to refuse with the same findings. --drop-bom accepts the loss of the
        // mark only, so it must not let any other loss through.
        for (const char* mode : {"--check", "--drop-bom"}) {
            const fs::path copy = Copy(c.name);
            const std::string before = ReadBytes(copy);
            Outcome run = Kovra({"fmt", mode, copy.string()});
            EXPECT_EQ(run.status, 1) << c.name;
            EXPECT_NE(run.out.find(c.finding), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(c.fix), std::string::npos) << run.out;
            // The tool offers no way to write the file regardless of the loss, so its advice must
            // not mention one. The run after the loop shows that the option is unknown.
            EXPECT_EQ(run.out.find("--force"), std::string::npos) << run.out;
            EXPECT_EQ(ReadBytes(copy), before) << c.name;
            EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1)
                << "a file was left beside " << c.name;
            if (std::string(c.name) == "bom.tbl") {
                break;  // --drop-bom makes the file lossless (below)
            }
        }
    }
    Outcome force = Kovra({"fmt", "--force", Copy("endcap.tbl").string()});
    EXPECT_EQ(force.status, 2);
    EXPECT_NE(force.err.find("unknown option --force"), std::string::npos) << force.err;
}

TEST(Fmt, QuotesAFirstFieldThatWouldReadAsEnd)
{
    const fs::path copy = Copy("roundtrip.tbl");
    Outcome run = Kovra({"fmt", copy.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Without the quotes a row beginning with END would close the table when the file is read
    // again, and the row after it would be lost. The other row needs no quotes and gets none.
    EXPECT_EQ(ReadBytes(copy), "TABLE T\r\nBEGIN\r\n\t\"END cap\", x\r\n\tnext, row\r\nEND\r\n\r\n");
}

TEST(FmtAndCheck, NameContentTheLibraryCannotSaveAlike)
{
    // One row of 499 fields without spaces: written back with ", " between them it
    // would outgrow the line limit.
    const std::string reason = "table \"Wide\", row 1: the row makes a line of 1496 characters, over the line limit of 998";
    const fs::path copy = Copy("unsavable.tbl");
    const std::string before = ReadBytes(copy);
    Outcome run = Kovra({"fmt", copy.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("not rewritten: the library cannot save it: " + reason), std::string::npos) << run.out;
    EXPECT_EQ(ReadBytes(copy), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1);
    Outcome check = Kovra({"check", copy.string()});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find(": error: the library cannot save this content back: " + reason + " [unsavable]"),
              std::string::npos) << check.out;
}

TEST(Fmt, DropBomKeepsTheTableTheMarkHid)
{
    const fs::path dropped = Copy("bom.tbl");
    Outcome drop = Kovra({"fmt", "--drop-bom", dropped.string()});
    EXPECT_EQ(drop.status, 0) << drop.out;
    // The mark is three bytes long, and everything after it must come out unchanged, including the
    // table that the mark had hidden from the reader.
    EXPECT_EQ(ReadBytes(dropped), ReadBytes(g_data / "bom.tbl").substr(3));
}

TEST(Fmt, KeepsCommentsWhereTheyStand)
{
    const fs::path copy = Copy("comments.tbl");
    Outcome diff = Kovra({"fmt", "--check", "--diff", "--line-ends=crlf", copy.string()});
    EXPECT_EQ(diff.status, 1);
    // The differing line ends are explained first, since the diff cannot show them and would seem
    // to replace lines by equal ones. The new side is one line longer, 12 against 11, for the
    // blank line added after END.
    EXPECT_NE(diff.out.find("(lines shown removed and added alike differ in their line ends: kovra writes CR LF)\n"
                            "--- " + copy.string() + "\n+++ " + copy.string() + " (formatted)\n"
                            "@@ -1,11 +1,12 @@\n-// the pumps of unit 3\n-TABLE PUMP   \n"), std::string::npos)
        << diff.out;
    EXPECT_NE(diff.out.find("+END\n+\n+// at the end\n"), std::string::npos) << diff.out;

    Outcome run = Kovra({"fmt", "--line-ends=crlf", copy.string()});
    EXPECT_EQ(run.status, 0) << run.out;
    // Comments keep their place between the same lines and their own indentation, as the three
    // spaces before the first rule show. The rows around them get the standard tab.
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
    // The comment stays above the new END, where it stood before the file ended, and the usual
    // blank line follows.
    EXPECT_EQ(ReadBytes(copy), "TABLE T\r\nBEGIN\r\n\ta, b\r\n// kovra: ignore no-such-check\r\nEND\r\n\r\n");
}

TEST(Fmt, CheckPassesExactlyWhenFmtChangesNothing)
{
    // Each file: whether it is formatted; --check must say so, and fmt must then leave
    // it byte for byte (or, refusing, untouched) exactly when --check passed.
    struct Case {
        const char* name;
        // Formatted or not is only half of it: reader.tbl and bom.tbl count as not formatted, yet
        // fmt refuses them and leaves them unchanged.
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
        // Copy does not serve here, as some names climb out of the fixture folder and would climb
        // out of the scratch folder as well. Only the last part of the name is used for the copy.
        const fs::path folder = fs::path("scratch") / "Fmt.Agrees";
        fs::create_directories(folder);
        const fs::path copy = folder / source.filename();
        fs::remove(copy);  // MinGW's copy_file does not overwrite
        fs::copy_file(source, copy);
        Outcome check = Kovra({"fmt", "--check", copy.string()});
        EXPECT_EQ(check.status, c.formatted ? 0 : 1) << c.name << "\n" << check.out;
        Outcome run = Kovra({"fmt", copy.string()});
        const bool unchanged = ReadBytes(copy) == ReadBytes(source);
        // For a formatted file the bytes must be the same. For messy.tbl, with status 0, they must
        // differ, and for reader.tbl, refused with status 1, they must be the same again.
        EXPECT_EQ(unchanged, c.formatted || run.status == 1) << c.name << "\n" << run.out;
        if (run.status == 0) {
            EXPECT_EQ(Kovra({"fmt", "--check", copy.string()}).status, 0) << c.name;
        }
    }
}

// Runs kovra twice at once with the same arguments; the two exit statuses.
std::vector<int> KovraTwiceAtOnce(const std::vector<std::string>& args)
{
    std::vector<int> statuses;
#ifdef _WIN32
    // Both processes are started before either is waited for, so that they can overlap.
    const intptr_t first = SpawnKovra(_P_NOWAIT, args);
    const intptr_t second = SpawnKovra(_P_NOWAIT, args);
    for (intptr_t process : {first, second}) {
        int status = -1;
        _cwait(&status, process, 0);
        statuses.push_back(status);
    }
#else
    std::string command = QuoteArgument(g_kovra);
    for (const std::string& arg : args) {
        command += " " + QuoteArgument(arg);
    }
    // Each run sits in a subshell that writes its status to a file of its own, since the shell
    // would otherwise report only one of them. The first runs in the background beside the second,
    // and wait holds the command until both files are written. What the runs print is thrown away.
    const std::string both = "(" + command + " >/dev/null; echo $? > kovra.1) & (" + command +
                             " >/dev/null; echo $? > kovra.2) & wait";
    std::system(both.c_str());
    for (const char* file : {"kovra.1", "kovra.2"}) {
        // The file holds the number and a line end, at which atoi stops.
        statuses.push_back(std::atoi(ReadBytes(file).c_str()));
    }
#endif
    return statuses;
}

TEST(Fmt, CheckWritesNothingSoRunsInAReadOnlyFolderAndTwiceAtOnce)
{
    const fs::path copy = Copy("messy.tbl");
    const fs::path folder = copy.parent_path();
    // Overlap is a matter of chance, so ten rounds make a clash between the two runs more likely
    // to show. Status 1 is the right answer for this file; another one would mean that a run was
    // disturbed by its twin.
    for (int run = 0; run < 10; ++run) {
        for (int status : KovraTwiceAtOnce({"fmt", "--check", copy.string()})) {
            EXPECT_EQ(status, 1) << "run " << run;
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
#ifndef _WIN32
    // The owner may now read the folder but not create anything in it, so a check that needed a
    // temporary file beside the table would fail.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    Outcome check = Kovra({"fmt", "--check", copy.string()});
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_NE(check.out.find("would be reformatted"), std::string::npos) << check.out << check.err;
    Outcome formatted = Kovra({"fmt", "--check", Data("formatted.tbl")});
    EXPECT_EQ(formatted.status, 0) << formatted.err;
    // Writing must be allowed again, or the next run of this test could not empty the folder when
    // Copy is called.
    fs::permissions(folder, fs::perms::owner_all);
#endif
}

TEST(Fmt, RefusesAFileAHostHoldsAsTheLibraryDoes)
{
    const fs::path copy = Copy("messy.tbl");
    const std::string before = ReadBytes(copy);
    {
        // The test itself plays the host by holding the file through the library. The block sets
        // how long: its end destroys the object and lets go of the file, so the same command
        // succeeds right after it.
        CzoTableFile host;
        ASSERT_TRUE(host.Open(copy.string().c_str(), true, false));
        Outcome run = Kovra({"fmt", "--line-ends=crlf", copy.string()});
        // Status 2, as for other files that cannot be opened, and not the 1 of a file that fmt
        // declines to rewrite. The bytes are compared while the host still holds the file.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("not rewritten: the file cannot be opened"), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(copy), before);
    }
    Outcome run = Kovra({"fmt", "--line-ends=crlf", copy.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(copy), ReadBytes(g_data / "messy.formatted.tbl"));
}

TEST(Fmt, KeepsLineEndsThatAreAllAlike)
{
    // The library's layout with LF line ends is formatted; a messy LF file formats to LF,
    // on standard output and in place alike.
    std::string lf = ReadBytes(g_data / "formatted.tbl");
    // Removing the carriage returns gives the library's layout with LF ends. It passes as it is,
    // but fails once CR LF is asked for, so without the option the line ends alone are no reason
    // to reformat.
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    Outcome already = KovraWithInput({"fmt", "--check", "-"}, lf);
    EXPECT_EQ(already.status, 0) << already.out;
    Outcome toCrLf = KovraWithInput({"fmt", "--check", "--line-ends=crlf", "-"}, lf);
    EXPECT_EQ(toCrLf.status, 1) << toCrLf.out;

    std::string messyLf = ReadBytes(g_data / "messy.formatted.tbl");
    messyLf.erase(std::remove(messyLf.begin(), messyLf.end(), '\r'), messyLf.end());
    Outcome piped = KovraWithInput({"fmt", "-"}, ReadBytes(g_data / "messy.tbl"));
    EXPECT_EQ(piped.status, 0) << piped.err;
    // Read as bytes from the capture file, because the text in the Outcome would hide a CR on
    // Windows.
    EXPECT_EQ(ReadBytes("kovra.out"), messyLf);

    // Found by fuzzing: a last line that ends in a carriage return keeps it only with CR LF.
    Outcome lastCr = KovraWithInput({"fmt", "-"}, "// c\n// d\r");
    EXPECT_EQ(lastCr.status, 0) << lastCr.err;
    // The last line's own text ends in a CR. Followed by CR LF it survives a reading, which takes
    // off one line end and leaves the CR; followed by LF alone, the two would read as a plain CR
    // LF and the CR would be gone. So the default turns to CR LF here, and the request for LF is
    // refused.
    EXPECT_EQ(ReadBytes("kovra.out"), "// c\r\n// d\r\r\n");
    Outcome lastCrLf = KovraWithInput({"fmt", "--line-ends=lf", "-"}, "// c\n// d\r");
    EXPECT_EQ(lastCrLf.status, 1);
    EXPECT_NE(lastCrLf.err.find("would lose it with LF line ends"), std::string::npos) << lastCrLf.err;

    const fs::path copy = Copy("messy.tbl");
    Outcome inPlace = Kovra({"fmt", copy.string()});
    EXPECT_EQ(inPlace.status, 0) << inPlace.err;
    EXPECT_EQ(ReadBytes(copy), messyLf);
    // The file now has the right layout with LF ends, so this run changes only the line ends.
    Outcome toCrLfInPlace = Kovra({"fmt", "--line-ends=crlf", copy.string()});
    EXPECT_EQ(toCrLfInPlace.status, 0) << toCrLfInPlace.err;
    EXPECT_EQ(ReadBytes(copy), ReadBytes(g_data / "messy.formatted.tbl"));
}

TEST(Fmt, ReadsStandardInputAndSeveralFiles)
{
    Outcome piped = KovraWithInput({"fmt", "--line-ends=crlf", "-"}, ReadBytes(g_data / "messy.tbl"));
    EXPECT_EQ(piped.status, 0) << piped.err;
    // Both sides are read in text mode, which compares the lines and leaves the line ends out of
    // it. Nothing may appear on standard error, so the output can be piped on.
    EXPECT_EQ(piped.out, ReadPrinted(g_data / "messy.formatted.tbl"));
    EXPECT_EQ(piped.err, "");

    const fs::path messy = Copy("messy.tbl");
    const fs::path formatted = messy.parent_path() / "formatted.tbl";
    // Copied by hand into the folder of the first copy, as a second call of Copy would have
    // emptied it.
    fs::copy_file(g_data / "formatted.tbl", formatted);
    Outcome both = Kovra({"fmt", "--check", formatted.string(), messy.string()});
    // One file that needs formatting is enough for status 1, and each file still gets its own
    // line.
    EXPECT_EQ(both.status, 1);
    EXPECT_NE(both.out.find("formatted.tbl: already formatted\n"), std::string::npos) << both.out;
    EXPECT_NE(both.out.find("messy.tbl: would be reformatted\n"), std::string::npos) << both.out;
}

TEST(Fmt, FormattedFilesAndTheSamplesAreLeftAsTheyAre)
{
    // Run on the fixtures themselves, which is possible because --check writes nothing. It also
    // keeps the samples that other tests use in the standard layout.
    for (const char* name : {"formatted.tbl", "defaults.tbl", "tree.tbl"}) {
        Outcome run = Kovra({"fmt", "--check", Data(name)});
        EXPECT_EQ(run.status, 0) << name << run.out;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Takes GoogleTest's own options, such as --gtest_filter, out of the arguments, so it has to
    // come before they are counted. What is left is the program and the fixture folder.
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s KOVRA_PROGRAM FIXTURE_FOLDER\n", argv[0]);
        return 2;
    }
    // Made absolute while the working folder is still the one the arguments were written for. The
    // tests then create kovra.out, kovra.err and scratch in that folder.
    g_kovra = fs::absolute(argv[1]).string();
    g_data = fs::absolute(argv[2]);
    return RUN_ALL_TESTS();
}
