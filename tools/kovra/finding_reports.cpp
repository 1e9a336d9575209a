#include "finding_reports.h"

#include <cstdio>

#include "json_text.h"
#include "kovra/version.h"
#include "utf8_text.h"

namespace kovra_tool {

namespace {

// Lines count from 1, while f.column is a byte offset from 0. For a line the source does not have
// there is no text to count characters in, so the byte offset plus one is used.
std::size_t Column(const FileReport& report, const Finding& f)
{
    const std::size_t index = static_cast<std::size_t>(f.line - 1);
    if (f.line <= 0 || index >= report.source.lines.size()) {
        return f.column + 1;
    }
    return ShownColumn(report.source.lines[index].text, f.column, report.source.utf8);
}

// A path as a URI reference: forward slashes, and the characters a URI reserves or
// forbids percent-encoded. Bytes from 0x80 up are encoded too, as UTF-8 or not.
std::string UriOf(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    // A drive letter would read as a scheme: such a path is a file URI.
    std::string uri = path.size() >= 2 && path[1] == ':' ? "file:///" : "";
    for (const char ch : path) {
        // Unsigned, because a byte from 0x80 up may be negative as a char and would then index
        // outside kHex.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (ch == '\\') {
            uri += '/';
        } else if (c <= 0x20 || c >= 0x7F || std::string("%#?\"<>[]^`{|}").find(ch) != std::string::npos) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += ch;
        }
    }
    return uri;
}

}  // namespace

void PrintTextReport(const std::vector<FileReport>& reports)
{
    for (const FileReport& report : reports) {
        PrintFindings(report.shown, report.source, report.findings);
        const std::size_t count = report.findings.size();
        if (count == 0) {
            std::printf("%s: no problems found (%s, %d table%s)\n", report.shown.c_str(), report.kind.c_str(),
                        report.tables, report.tables == 1 ? "" : "s");
        } else {
            std::printf("%s: %zu problem%s found (%s)\n", report.shown.c_str(), count, count == 1 ? "" : "s",
                        report.kind.c_str());
        }
    }
}

void PrintJsonReport(const std::vector<FileReport>& reports)
{
    std::printf("{\n  \"files\": [");
    // The separator is printed before an item and gains its comma after the first, so no comma
    // trails the last one. The inner list of findings works the same way and starts afresh for
    // each file.
    const char* fileSeparator = "\n";
    for (const FileReport& report : reports) {
        // Holds for text taken from the file, that is table names and messages. The path is tested
        // by itself, as the encoding of a file's name says nothing about its contents.
        const bool utf8 = report.source.utf8;
        std::printf("%s    {\n      \"path\": %s,\n      \"kind\": %s,\n      \"tables\": %d,\n"
                    "      \"findings\": [", fileSeparator, JsonString(report.shown, IsUtf8(report.shown)).c_str(),
                    JsonString(report.kind).c_str(), report.tables);
        const char* separator = "\n";
        for (const Finding& f : report.findings) {
            std::printf("%s        {\"line\": %d, \"column\": %zu, \"severity\": \"%s\", \"check\": \"%s\", "
                        "\"table\": %s, \"row\": %d, \"field\": %d, \"message\": %s}",
                        separator, f.line, f.line > 0 ? Column(report, f) : 0, SeverityWord(f.GetSeverity()),
                        f.check, f.table.empty() ? "null" : JsonString(f.table, utf8).c_str(), f.row, f.field,
                        JsonString(f.message, utf8).c_str());
            separator = ",\n";
        }
        // Without findings the bracket closes at once, giving "[]"; otherwise it goes on a line of
        // its own.
        std::printf("%s]\n    }", report.findings.empty() ? "" : "\n      ");
        fileSeparator = ",\n";
    }
    std::printf("%s]\n}\n", reports.empty() ? "" : "\n  ");
}

void PrintSarifReport(const std::vector<FileReport>& reports)
{
    std::printf("{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
                "  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n"
                "      \"tool\": {\n        \"driver\": {\n          \"name\": \"kovra\",\n"
                "          \"version\": \"%s\",\n          \"rules\": [", KOVRA_VERSION_STRING);
    // All known checks are listed, whether or not they found anything; results refer to them by
    // name through ruleId, so that has to be the same string as id here.
    for (std::size_t i = 0; i < kCheckNameCount; ++i) {
        const CheckName& check = kCheckNames[i];
        std::printf("%s\n            {\"id\": \"%s\", \"shortDescription\": {\"text\": %s}, "
                    "\"defaultConfiguration\": {\"level\": \"%s\"}}",
                    i == 0 ? "" : ",", check.name, JsonString(check.summary).c_str(), SeverityWord(check.severity));
    }
    // columnKind tells the consumer how to count startColumn, so Column has to go on counting
    // characters, not bytes.
    std::printf("\n          ]\n        }\n      },\n      \"columnKind\": \"unicodeCodePoints\",\n"
                "      \"results\": [");
    const char* separator = "\n";
    for (const FileReport& report : reports) {
        for (const Finding& f : report.findings) {
            std::string region;
            // SARIF lines start at 1, so a finding without a line names just the file.
            if (f.line > 0) {
                region = ", \"region\": {\"startLine\": " + std::to_string(f.line) + ", \"startColumn\": " +
                         std::to_string(Column(report, f)) + "}";
            }
            // Table, row and field have no members of their own here as they do in the JSON
            // report, so Place() puts them in front of the message. UriOf leaves only ASCII, so
            // its result needs no encoding flag.
            std::printf("%s        {\"ruleId\": \"%s\", \"level\": \"%s\", \"message\": {\"text\": %s}, "
                        "\"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": %s}%s}}]}",
                        separator, f.check, SeverityWord(f.GetSeverity()),
                        JsonString(f.Place() + f.message, report.source.utf8).c_str(),
                        JsonString(UriOf(report.shown)).c_str(), region.c_str());
            separator = ",\n";
        }
    }
    // The separator spans all files and has become ",\n" once any result was printed. Testing
    // reports.empty() would not do, since files may be listed without findings.
    std::printf("%s]\n    }\n  ]\n}\n", *separator == ',' ? "\n      " : "");
}

}  // namespace kovra_tool
