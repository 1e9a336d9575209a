/*
 * Writes the findings of several files to standard output as text, JSON or SARIF. The three
 * reports walk the same list and treat a file that could not be read apart: skipped in text, an
 * error entry in JSON, a notification in SARIF. JSON and SARIF are printed piece by piece, with
 * separators that turn into commas after the first entry. Their columns pass through Column, which
 * converts byte offsets, while SarifRegion and SarifFixes build the nested SARIF parts as strings.
 */
#include "finding_reports.h"

#include <cstdio>

#include "json_text.h"
#include "uri_text.h"
#include "kovra/version.h"
#include "utf8_text.h"

namespace kovra_tool {

namespace {

std::size_t Column(const FileReport& report, const Finding& f)
{
    const std::size_t index = static_cast<std::size_t>(f.line - 1);
    if (f.line <= 0 || index >= report.source.lines.size()) {
        // Without a source line there is no text to count characters in, so the byte offset itself
        // is made 1-based.
        return f.column + 1;
    }
    return ShownColumn(report.source.lines[index].text, f.column, report.source.utf8);
}

}  // namespace

void PrintTextReport(const std::vector<FileReport>& reports)
{
    for (const FileReport& report : reports) {
        if (!report.unreadable.empty()) {
            continue;  // said on stderr when it was met
        }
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
    // Printed before an entry, so that no comma follows the last one; it starts as a bare line
    // break and gains its comma once a file has been written.
    const char* fileSeparator = "\n";
    for (const FileReport& report : reports) {
        const bool utf8 = report.source.utf8;
        if (!report.unreadable.empty()) {
            std::printf("%s    {\n      \"path\": %s,\n      \"error\": %s\n    }", fileSeparator,
                        JsonString(report.shown, IsUtf8(report.shown)).c_str(), JsonString(report.unreadable).c_str());
            fileSeparator = ",\n";
            continue;
        }
        // The path is tested for UTF-8 on its own, as its bytes have nothing to do with the
        // encoding of the file's contents.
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
        std::printf("%s]\n    }", report.findings.empty() ? "" : "\n      ");
        fileSeparator = ",\n";
    }
    std::printf("%s]\n}\n", reports.empty() ? "" : "\n  ");
}

namespace {

// A place in a file as a SARIF region object: 1-based line and columns in code points;
// the end column only for a stretch (or with withEnd, the empty stretch of an insertion).
std::string SarifRegion(const FileReport& report, int line, std::size_t column, std::size_t length, bool withEnd)
{
    // These two findings only carry a line and a column to Column. Start and end are converted
    // separately because the length is in bytes: in UTF-8, a three-byte character at byte 4 of an
    // otherwise ASCII line gives startColumn 5 and endColumn 6.
    const Finding start{line, column, "", 0, 0, "", ""};
    const Finding end{line, column + length, "", 0, 0, "", ""};
    std::string region = "{\"startLine\": " + std::to_string(line) + ", \"startColumn\": " +
                         std::to_string(Column(report, start));
    if (length > 0 || withEnd) {
        region += ", \"endColumn\": " + std::to_string(Column(report, end));
    }
    return region + "}";
}

std::string SarifFixes(const FileReport& report, const Finding& f, const std::string& uri)
{
    std::string out;
    for (const Fix& fix : f.fixes) {
        // One CRLF anywhere in the file is enough for all line breaks in the inserted text to be
        // written as CRLF.
        const bool crlf = report.bytes.find("\r\n") != std::string::npos;
        std::string replacements;
        for (const Edit& edit : fix.edits) {
            std::string text;
            for (char c : edit.text) {
                text += c == '\n' && crlf ? std::string("\r\n") : std::string(1, c);
            }
            // The deleted region covers the text in was; when that is empty, start and end are
            // equal and the replacement is a pure insertion.
            replacements += std::string(replacements.empty() ? "" : ", ") + "{\"deletedRegion\": " +
                SarifRegion(report, edit.line, edit.column, edit.was.size(), true) +
                ", \"insertedContent\": {\"text\": " + JsonString(text, report.source.utf8) + "}}";
        }
        out += std::string(out.empty() ? "" : ", ") + "{\"description\": {\"text\": " +
               JsonString(fix.description, report.source.utf8) + "}, \"artifactChanges\": [{\"artifactLocation\": "
               "{\"uri\": " + uri + "}, \"replacements\": [" + replacements + "]}]}";
    }
    // The leading comma lets the caller append the result straight after the locations; without
    // fixes the property is left out.
    return out.empty() ? "" : ", \"fixes\": [" + out + "]";
}

}  // namespace

void PrintSarifReport(const std::vector<FileReport>& reports, const std::vector<std::string>& arguments)
{
    std::printf("{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
                "  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n"
                "      \"tool\": {\n        \"driver\": {\n          \"name\": \"kovra\",\n"
                "          \"version\": \"%s\",\n          \"rules\": [", KOVRA_VERSION_STRING);
    // The whole table of checks is listed, whether or not a check found something, so a ruleId
    // taken from kCheckNames has its entry here.
    for (std::size_t i = 0; i < kCheckNameCount; ++i) {
        const CheckName& check = kCheckNames[i];
        std::printf("%s\n            {\"id\": \"%s\", \"shortDescription\": {\"text\": %s}, "
                    "\"fullDescription\": {\"text\": %s}, \"helpUri\": %s, "
                    "\"defaultConfiguration\": {\"level\": \"%s\"}}",
                    i == 0 ? "" : ",", check.name, JsonString(check.summary).c_str(),
                    JsonString(check.meaning).c_str(), JsonString(CheckPageUri(check)).c_str(),
                    SeverityWord(check.severity));
    }
    std::string commandLine = "kovra check";
    std::string notifications;
    for (const std::string& argument : arguments) {
        commandLine += " " + argument;
    }
    // Gathered before the invocation is printed, because executionSuccessful comes ahead of the
    // notifications and depends on whether there are some.
    for (const FileReport& report : reports) {
        if (!report.unreadable.empty()) {
            notifications += std::string(notifications.empty() ? "" : ",") + "\n            {\"level\": \"error\", "
                "\"message\": {\"text\": " + JsonString(report.shown + ": " + report.unreadable, IsUtf8(report.shown)) +
                "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": " +
                JsonString(UriOf(report.shown)) + "}}}]}";
        }
    }
    std::printf("\n          ]\n        }\n      },\n      \"invocations\": [\n        {\"commandLine\": %s, "
                "\"executionSuccessful\": %s, \"toolExecutionNotifications\": [%s%s]}\n      ],\n"
                "      \"columnKind\": \"unicodeCodePoints\",\n      \"results\": [",
                JsonString(commandLine, IsUtf8(commandLine)).c_str(), notifications.empty() ? "true" : "false",
                notifications.c_str(), notifications.empty() ? "" : "\n          ");
    // Kept outside the loop over the files, as their results share one array; at the end its first
    // character also tells whether a result was printed.
    const char* separator = "\n";
    for (const FileReport& report : reports) {
        const std::string uri = JsonString(UriOf(report.shown));
        for (const Finding& f : report.findings) {
            // A finding for the whole file names just the artifact, as SARIF lines start at 1.
            const std::string region =
                f.line > 0 ? ", \"region\": " + SarifRegion(report, f.line, f.column, 0, false) : std::string();
            // The table, row and field have no properties of their own here as they do in the JSON
            // report, so Place puts them into the message.
            std::printf("%s        {\"ruleId\": \"%s\", \"level\": \"%s\", \"message\": {\"text\": %s}, "
                        "\"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": %s}%s}}]%s}",
                        separator, f.check, SeverityWord(f.GetSeverity()),
                        JsonString(f.Place() + f.message, report.source.utf8).c_str(), uri.c_str(),
                        region.c_str(), SarifFixes(report, f, uri).c_str());
            separator = ",\n";
        }
    }
    std::printf("%s]\n    }\n  ]\n}\n", *separator == ',' ? "\n      " : "");
}

}  // namespace kovra_tool
