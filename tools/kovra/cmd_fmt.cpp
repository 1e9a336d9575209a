// kovra fmt: rewrites a table file in the layout the library writes, keeping comments.

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "commands.h"
#include "findings.h"
#include "formatting.h"
#include "input_file.h"
#include "progress.h"
#include "unified_diff.h"

namespace kovra_tool {

namespace {

// Three bytes long; FormatFile spells out that length both when it compares and when it erases.
constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

// RunFmt fills this by position. Three of the members are bool, so reordering them would still
// compile and silently exchange the options.
struct Options {
    bool check = false;
    bool diff = false;
    bool dropBom = false;
    LineEnds ends = LineEnds::Keep;
};

void WriteToStandardOutput(const std::string& bytes)
{
#ifdef _WIN32
    // In text mode the Windows runtime writes each LF as CR LF, so a CR LF in the text would come
    // out as CR CR LF. The mode is not set back afterwards.
    _setmode(_fileno(stdout), _O_BINARY);  // the line ends as they are
#endif
    // Written by length, so a zero byte in the text does not cut it short, as it would with printf
    // and %s.
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

// How to get past what reading the file loses: each finding says it; a byte-order mark
// has an option of its own, and kovra check --fix makes the fixes it can.
std::string HowToFix(const std::vector<Finding>& losses)
{
    bool mark = false;
    bool fixable = false;
    for (const Finding& f : losses) {
        // The mark is recognised by the name of its check, which has to stay "encoding". UTF-16
        // input does not get here: FormatFile returns for it before it asks for this advice.
        mark = mark || std::string(f.check) == "encoding";
        fixable = fixable || !f.fixes.empty();
    }
    std::string how = "change what is listed as each finding says";
    if (mark) {
        how += "; --drop-bom drops the byte-order mark";
    }
    if (fixable) {
        how += "; kovra check --fix makes the fixes it can";
    }
    return how;
}

// Settles the outcome by a chain of early returns, and their order matters: what cannot be handled
// at all, then a file that would not change, then one that would lose content. Only a file that
// gets past all of these is reported, written to standard output or replaced.
int FormatFile(const std::string& name, const Options& options)
{
    InputFile input;
    if (!ReadInput(name, input)) {
        return kExitUsage;
    }
    ProgressScope progress(input.shown);
    const std::string& path = input.shown;
    // The mark is dropped from a copy. input.bytes stays as read, so the comparison below sees a
    // dropped mark as a change even when the rest is formatted already, and ReplaceFile gets the
    // original contents.
    std::string bytes = input.bytes;
    // Input shorter than three bytes, empty input included, simply compares unequal.
    if (options.dropBom && bytes.compare(0, 3, kUtf8Bom) == 0) {
        bytes.erase(0, 3);
    }
    // Messages go to stderr when the formatted text goes to stdout.
    std::FILE* messages = input.isStandardInput && !options.check ? stderr : stdout;
    const Formatted formatted = Format(bytes, options.ends);
    const char* refused = options.check ? "would not be rewritten" : "not rewritten";
    if (formatted.utf16) {
        PrintFindings(path, formatted.source, formatted.losses, messages);
        std::fprintf(messages, "%s: %s: kovra reads and writes 8-bit text only\n", path.c_str(), refused);
        return kExitNo;
    }
    if (!formatted.refusal.empty()) {
        PrintFindings(path, formatted.source, formatted.losses, messages);
        std::fprintf(messages, "%s: %s: the library cannot save it: %s\n", path.c_str(), refused,
                     formatted.refusal.c_str());
        return kExitNo;
    }
    // Tested before Lossless(), so text that would come out identical counts as formatted whatever
    // losses were listed.
    if (formatted.text == input.bytes) {
        std::fprintf(messages, "%s: already formatted\n", path.c_str());
        // Used as a filter, the command has to pass the text on even when nothing changed, or the
        // next program would receive nothing.
        if (input.isStandardInput && !options.check) {
            WriteToStandardOutput(formatted.text);
        }
        return kExitOk;
    }
    // Comes before the test for losses, so the diff is also shown for a file that would then be
    // refused.
    if (options.check && options.diff) {
        std::printf("%s", UnifiedDiff(input.bytes, formatted.text, path, path + " (formatted)").c_str());
    }
    if (!formatted.Lossless()) {
        PrintFindings(path, formatted.source, formatted.losses, messages);
        // A difference is what would read back otherwise, as opposed to the losses listed above,
        // which are passed over while reading. Either may occur without the other, so this message
        // is printed only when there is one.
        if (!formatted.difference.empty()) {
            std::fprintf(messages, "%s: would not read back as it is: %s (a table name with white space or "
                         "quotes at its ends, a field beginning with END or //, one holding a comma and "
                         "a quote, or a row over 999 characters)\n", path.c_str(), formatted.difference.c_str());
        }
        std::fprintf(messages, "%s: %s, since reading it loses content; %s\n", path.c_str(), refused,
                     HowToFix(formatted.losses).c_str());
        return kExitNo;
    }
    // From here on the text is known to differ and to lose nothing, so --check can answer without
    // writing.
    if (options.check) {
        std::printf("%s: would be reformatted\n", path.c_str());
        return kExitNo;
    }
    // No message on success: standard output carries the formatted text alone.
    if (input.isStandardInput) {
        WriteToStandardOutput(formatted.text);
        return kExitOk;
    }
    std::string failure;
    // Takes the bytes that were read as well as the new text. When it fails, failure holds the
    // reason that goes into the message.
    if (!ReplaceFile(input.libraryPath, input.bytes, formatted.text, failure)) {
        return Fail(kExitUsage, path + ": not rewritten: " + failure);
    }
    std::printf("%s: reformatted\n", path.c_str());
    return kExitOk;
}

// Checks the options before a file is touched, then formats each file in turn and goes on after a
// failure. The highest status wins: one file that would change (1) and one that cannot be read (2)
// give 2.
int RunFmt(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kFmtCommand, args, {"--check", "--diff", "--drop-bom", "--line-ends="}, parsed)) {
        return kExitUsage;
    }
    if (parsed.positional.empty()) {
        return UsageError(kFmtCommand, "needs a table file");
    }
    if (parsed.Has("--diff") && !parsed.Has("--check")) {
        return UsageError(kFmtCommand, "--diff goes with --check");
    }
    const std::string ends = parsed.Value("--line-ends=", "keep");
    if (ends != "keep" && ends != "crlf" && ends != "lf") {
        return UsageError(kFmtCommand, "--line-ends is crlf or lf, not " + ends);
    }
    // The values follow the order of the members of Options. ends has been validated above, so
    // whatever is neither crlf nor lf can only be keep.
    const Options options{parsed.Has("--check"), parsed.Has("--diff"), parsed.Has("--drop-bom"),
                          ends == "crlf" ? LineEnds::CrLf : ends == "lf" ? LineEnds::Lf : LineEnds::Keep};
    int status = kExitOk;
    for (const std::string& name : parsed.positional) {
        status = std::max(status, FormatFile(name, options));
    }
    return status;
}

}  // namespace

// The name, usage line, help text and function are matched by position. RunFmt uses this object
// for its usage errors ahead of the definition, through a declaration in a header.
const Command kFmtCommand = {
    "fmt",
    "kovra fmt [--check [--diff]] [--drop-bom] [--line-ends=crlf|lf] FILE...",
    "Rewrites each table file FILE in the layout the library writes: TABLE and the\n"
    "name, BEGIN, one row a line after a tab with \", \" between the fields, END and an\n"
    "empty line. Empty fields at the end of a row are left out, but a row written with\n"
    "them, as the library saves a rule without a condition, stays. Comment lines stay\n"
    "where they stand, before the table, row or END they precede. The file keeps its\n"
    "line ends when every line ends alike, else gets CR LF. It is written through the\n"
    "library's own save, which replaces it in one step and is refused while another\n"
    "program holds the file. A file that is already formatted is not touched. FILE -\n"
    "reads standard input and writes the formatted text to standard output.\n\n"
    "FILE is never rewritten so that content is lost: when reading it passes over\n"
    "something (everything kovra check reports so), or a field or name would not read\n"
    "back as it is, fmt lists it, says how to fix it, and leaves the file alone.\n"
    "Content the library refuses to save (a row that would outgrow the line limit) is\n"
    "named as kovra check names it.\n\n"
    "  --check      only report whether the file would change; it writes nothing and\n"
    "               passes exactly when fmt would leave the file as it is.\n"
    "  --diff       with --check, print the change as a unified diff.\n"
    "  --drop-bom   drop a UTF-8 byte-order mark at the start of the file.\n"
    "  --line-ends=crlf|lf  the line ends to write, whatever the file has.\n\n"
    "Exit status: 0 formatted or already so, 1 a file would change (--check) or\n"
    "would lose content, 2 bad usage or a file that cannot be read or written.\n",
    RunFmt,
};

}  // namespace kovra_tool
