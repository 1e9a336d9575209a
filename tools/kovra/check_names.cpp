/*
 * Holds the table of findings that kovra check can report and turns an entry into the word for its
 * severity or a link to its documentation page. A caller that has only a name searches the table
 * in order and gets a pointer into it, and the link is then built from that entry's name, so the
 * name serves as lookup key and as page file name alike. The link starts from a URL fixed by the
 * build or, without one, from a folder looked for on disk. The table is constant; the one thing
 * worked out at run time and kept is that folder.
 */
#include "check_names.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "native_path.h"
#include "uri_text.h"

// Set by the build: where the pages are in the source tree, and a URL of them that
// overrides finding them ("" for none).
#ifndef KOVRA_CHECK_PAGES_SOURCE
#define KOVRA_CHECK_PAGES_SOURCE ""
#endif
#ifndef KOVRA_CHECK_DOCS_URL
// The value is joined directly to the check's name and ".md", so it must bring its own final
// slash: a value ending in "checks/" gives "checks/cycle.md", while one ending in "checks" gives
// "checkscycle.md". It must also be a string literal, because it initialises a std::string below.
#define KOVRA_CHECK_DOCS_URL ""
#endif

namespace kovra_tool {

// Each check: name, severity, summary, what it means, an example, and the fix.
const CheckName kCheckNames[] = {
    // What the reader passes over or cannot read.
    {"encoding", Severity::Error, "a byte-order mark or a UTF-16 file, which the reader takes as text",
     "The library reads 8-bit text. A UTF-8 byte-order mark (three bytes at the start) is read as text, so the "
     "first TABLE line is no TABLE line and the first table is missing; a UTF-16 file (Notepad's \"Unicode\") "
     "has no table the reader can find.",
     "<BOM>TABLE PUMP", "Save the file as UTF-8 without a byte-order mark, or ANSI. kovra fmt --drop-bom and "
     "kovra check --fix drop the mark."},
    {"unread-text", Severity::Error, "text outside a table or between TABLE and BEGIN",
     "The reader passes over every line outside a table body, so text there is lost on reading and saving.",
     "pumps of unit 3\nTABLE PUMP", "Make the text a comment (// ...) or remove it."},
    {"duplicate-table", Severity::Error, "a table whose name is already used",
     "Table names are compared without letter case; the reader skips a table whose name is already used, "
     "rows and all.", "TABLE PUMP ... TABLE pump", "Rename one of the tables or merge their rows."},
    {"unnamed-table", Severity::Error, "a TABLE line without a name",
     "A TABLE line with nothing but white space or quotes after the keyword starts no table.", "TABLE \"\"",
     "Write the table's name after TABLE."},
    {"second-table-line", Severity::Error, "a second TABLE line before BEGIN",
     "Between a TABLE line and its BEGIN further TABLE lines are skipped: the table they name is not created "
     "and its rows go to the first.", "TABLE A\nTABLE B\nBEGIN", "Give the first table its BEGIN and END."},
    {"end-in-row", Severity::Error, "a row that begins with END and so ends its table",
     "A body line that begins with END in any case ends the table, so a drawing named endcap.dwg ends it and "
     "the rows after it are lost.", "\tendcap.dwg, [Type] == \"Cap\"",
     "Write the first field in double quotes: \"endcap.dwg\" (kovra check --fix does)."},
    {"missing-end", Severity::Error, "a table without END, so the next TABLE line is read as a row",
     "Without END the next TABLE line and its rows are read as rows of this table, so the next table does not "
     "exist.", "TABLE A\nBEGIN\n\ta.dwg\nTABLE B", "Add END before the next TABLE line (kovra check --fix does)."},
    {"unended-table", Severity::Warning, "a last table without END, which runs to the end of the file",
     "The last table has no END and takes every line to the end of the file as its rows.", "TABLE A\nBEGIN\n\ta.dwg",
     "Add END at the end of the file (kovra fmt writes it)."},
    {"long-line", Severity::Error, "a line the reader cuts at 999 characters",
     "The reader takes at most 999 characters of a line at a time and the rest as further lines, which become "
     "rows of their own; a line of exactly 999 is followed by an empty row.", "\ta.dwg, [A] == 1 && ... (1,200 "
     "characters)", "Split the row or shorten it."},
    {"unclosed-quote", Severity::Error, "a quoted field whose quote is never closed",
     "A field that begins with a double quote runs to the next one; when none comes, the field and the rest of "
     "the row are dropped.", "\t\"pump.dwg, [Type] == 1", "Close the quote."},
    {"text-after-quote", Severity::Error, "text between a closing quote and the next comma",
     "After the closing quote of a quoted field the reader drops everything up to the next comma.",
     "\t\"pump\".dwg, [Type] == 1", "Put the whole field in the quotes: \"pump.dwg\"."},
    {"nul-byte", Severity::Error, "a NUL byte, which ends the line for the reader",
     "The reader sees a line only up to its first NUL byte.", "\tpump.dwg<NUL>, [Type] == 1",
     "Remove the NUL byte."},
    {"ctrl-z", Severity::Error, "text after a Ctrl-Z byte, which ends the file for the reader",
     "A Ctrl-Z byte ends a text file for the reader, so nothing after it is read.", "END<Ctrl-Z>TABLE B",
     "Remove the Ctrl-Z byte."},
    // The conditions of a defaults file.
    {"missing-operand", Severity::Error, "an operator without two operands",
     "An operator needs an operand on each side; without one the condition cannot be evaluated and the rule "
     "is passed over.", "[Size] ==", "Write the missing operand."},
    {"unclosed", Severity::Error, "a string, parameter or bracket that is never closed",
     "A string, parameter or round bracket that is never closed cannot be evaluated, or the operators after it "
     "are not used.", "[Type] == \"Gate", "Close it."},
    {"unopened-bracket", Severity::Error, "a \")\" without a matching \"(\"",
     "A closing bracket without an opening one is read as part of its operand.", "[Size] == 1)",
     "Remove the bracket or add the opening one."},
    {"bare-word", Severity::Error, "an operand that reads as the number 0",
     "A word that is no parameter, number, string or BLANK reads as the number 0, so the comparison is most "
     "likely not what was meant.", "[Type] == Gate", "Write strings in double quotes (\"Gate\") and the blank "
     "value as BLANK."},
    {"number-with-text", Severity::Warning, "a number followed by text",
     "Only the number at the start of an operand is read; the text after it is ignored.", "[Size] == 12kg",
     "Write the number alone."},
    {"split-operator", Severity::Error, "white space inside an operator",
     "White space inside an operator splits it into two, which is not the operator meant.", "[Size] > = 2",
     "Write the operator without white space: >=."},
    {"no-such-operator", Severity::Error, "and, or, &, |, <>, = or ! written as an operator",
     "The language has &&, ||, ==, !=, <, <=, > and >= only; other words and signs read as text or as the "
     "number 0.", "[Type] == \"Gate\" and [Size] < 6", "Write && for and, || for or, != for <>, == for =, <= "
     "for =< (kovra check --fix does for and, or, =< and =>)."},
    {"single-quotes", Severity::Error, "a string in single quotes",
     "Strings are written in double quotes; a string in single quotes reads as the number 0.",
     "[Type] == 'Screw'", "Write it in double quotes: \"Screw\" (kovra check --fix does)."},
    {"quoted-condition", Severity::Error, "a condition that begins with a quote, read as a quoted field",
     "A field that begins with a double quote is a quoted field: the reader keeps only the text up to the "
     "next quote.", "\tscrew.dwg, \"Screw\" == [Type]", "Write the parameter first: [Type] == \"Screw\"."},
    {"operator-inside", Severity::Error, "an operator inside a string or a parameter name",
     "The parser splits a condition at operators before it looks at quotes and brackets, so an operator "
     "inside a string or a parameter name splits the condition there.", "[Type] == \"Oil && gas\"",
     "Choose a string or name without the operator."},
    {"text-after-operand", Severity::Error, "text after a closing quote or \"]\"",
     "Text after the closing quote of a string or the \"]\" of a parameter is ignored.", "[Type] == \"Gate\" x",
     "Remove the text or join it with an operator."},
    {"empty-parameter", Severity::Error, "a parameter without a name",
     "A parameter needs a name between its square brackets.", "[] == 1", "Write the parameter's name."},
    {"grouping", Severity::Warning, "|| before && without brackets, or a comparison of a comparison",
     "&& and || have the same precedence and group from the left, and a comparison of a comparison compares "
     "the result 0 or 1 of the first.", "[A] || [B] && [C]", "Use brackets to say which is meant; for a "
     "range write [A] > 1 && [A] < 5."},
    {"impossible-condition", Severity::Warning, "a condition that can never hold",
     "Comparisons joined by && that no value meets at once make a rule that never holds.",
     "[Size] > 10 && [Size] < 5", "Correct the bounds, or use || if either was meant."},
    // The rules of a defaults file together.
    {"condition-in-drawing", Severity::Error, "a drawing field that holds the rule's condition",
     "A drawing field that holds the condition (a \";\" for the comma, or no comma) leaves the rule without "
     "a condition: it always holds and the host gets the whole text as the file name.",
     "\tpump.dwg; [Type] == \"Centrifugal\"", "Separate the drawing and the condition with a comma."},
    {"empty-condition", Severity::Error, "an empty condition field before a condition in the third field",
     "A second comma leaves the condition field empty: the rule has no condition, always holds and catches "
     "everything after it; the condition in the third field is ignored.", "\tpump-c.dwg,, [Type] == \"C\"",
     "Remove the second comma."},
    {"unreachable", Severity::Warning, "a rule that an earlier rule always shadows",
     "The first rule whose condition holds gives the drawing; a rule after one that always holds is never "
     "reached.", "\tpump.dwg\n\tpump-big.dwg, [Flow] > 100", "Move the rule that always holds to the end."},
    {"repeated-condition", Severity::Warning, "a condition an earlier rule already has",
     "A rule with the same condition as an earlier one is never reached.", "\ta.dwg, [A] == 1\n\tb.dwg, [A] == 1",
     "Remove one rule or change its condition."},
    {"no-drawing", Severity::Warning, "a rule without a drawing file",
     "A rule without a drawing file gives the host no file when it matches.", "\t, [Type] == \"Gear\"",
     "Write the drawing file."},
    {"extra-fields", Severity::Warning, "fields after the second",
     "Only the drawing file and the condition are read; a comma in the condition starts a field that is "
     "ignored.", "\tpump.dwg, [Size] > 1, [Flow] > 2", "Join the condition with && or ||."},
    {"mixed-types", Severity::Warning, "a parameter compared with numbers and with strings",
     "A parameter compared with a number in one rule and a string in another is most likely written wrong "
     "in one of them.", "[Type] == \"Gate\" ... [Type] == 2", "Compare it with one kind of value."},
    {"letter-case", Severity::Error, "a parameter spelled with other letter case than the component lists it",
     "The component lists a parameter as its first rule spells it, and the host passes its value so; a rule "
     "that spells it otherwise never finds the value.", "[type] == \"A\" ... [Type] == \"B\"",
     "Spell it as most rules do (kovra check --fix does)."},
    {"misspelt-parameter", Severity::Warning, "a parameter used once, close to one used often",
     "A parameter that one rule uses and that is a slip away from one several rules use is most likely "
     "misspelt; the host is asked for both.", "[Tpye] == \"C\"", "Correct the name (kovra check --fix writes "
     "the one that fits)."},
    // A library tree file.
    {"missing-table", Severity::Error, "a category whose table is missing",
     "A category names the table of its items; without that table the category is empty.",
     "\tCategory, VALVES, Valves", "Correct the name or add the table (kovra check --fix writes the one name "
     "that fits)."},
    {"cycle", Severity::Error, "a category naming a table on its own path",
     "A category that names a table being read above it is read as empty.", "TABLE A\n\tCategory, A, Again",
     "Name another table."},
    {"unreached-table", Severity::Warning, "a table that no category reached from MASTER names",
     "The library builds the tree from MASTER down; a table no category names is not part of it.",
     "TABLE OLD-PUMPS", "Name it in a category, or remove it."},
    {"unknown-kind", Severity::Error, "a row kind other than File and Category",
     "Only File and Category rows are read into the tree.", "\tFiel, pump.dwg, Pump", "Write File or Category."},
    {"file-without-drawing", Severity::Error, "a File row without a drawing file",
     "A File row needs its drawing file in the second field.", "\tFile, , Pump", "Write the drawing file."},
    {"expansion-bound", Severity::Error, "a tree cut where it reaches the library's bound on items",
     "The library stops expanding tables it has already expanded elsewhere once the tree holds 1,000,000 "
     "items or 256 MiB of saved text; the later categories come out empty.", "(a table repeated in many "
     "categories)", "Repeat large tables less often."},
    // Any table file.
    {"unsavable", Severity::Error, "content the library would refuse to save back",
     "The library refuses to save content that would not read back as it is, such as a row that would "
     "outgrow the line limit once written with \", \" between its fields.", "(a row of 499 short fields)",
     "Shorten the row or split it."},
    // The ignore comments themselves.
    {"unknown-ignore", Severity::Warning, "an ignore comment naming no known check",
     "A comment // kovra: ignore NAME silences the named checks on the next line; a name that is no check "
     "silences nothing.", "// kovra: ignore bare-wrod", "Write the check's name."},
};

// Taken from the array itself, so adding or removing an entry needs no second edit. It has to be
// computed in this file: the header declares the array without a bound, and sizeof cannot be
// applied to such a type, so code elsewhere needs this count to loop over the table.
const std::size_t kCheckNameCount = sizeof kCheckNames / sizeof kCheckNames[0];

// Compares whole names and respects letter case: "cycle" finds its entry, while "Cycle" and "cycl"
// find none. The result points into the static table, so it stays valid for the life of the
// program and must not be freed. The checking code passes these names as plain strings, and the
// compiler does not compare them with the table; renaming an entry means changing those strings
// too.
const CheckName* FindCheckName(const std::string& name)
{
    // The first match wins, so names must be unique: a second entry with the same name could never
    // be found here. The range-based loop compiles only because the array's definition, and with
    // it the bound, is in this file.
    for (const CheckName& check : kCheckNames) {
        // With a std::string on the left this compares characters, not addresses. Each entry
        // therefore needs a non-null name.
        if (name == check.name) {
            // The loop variable is a reference, so this is the address of the table's own element.
            // If the loop copied each entry instead, the pointer would dangle as soon as the
            // function returned.
            return &check;
        }
    }
    // Null is the normal answer for a name that is no check, for example one mistyped by the user,
    // so a caller has to test the result before it reads a field.
    return nullptr;
}

// Gives back a string literal, which the caller neither frees nor changes.
const char* SeverityWord(Severity severity)
{
    // Everything other than Error comes out as "warning". A further value added to Severity would
    // get that word too, without a compile error, so this line has to be extended along with the
    // enum.
    return severity == Severity::Error ? "error" : "warning";
}

namespace {

// The folder of the check pages: beside an installed tool (bin/kovra and
// share/doc/kovra/docs/checks under one prefix, wherever a package was unpacked), else
// in the source tree the tool was built from.
std::filesystem::path CheckPagesFolder()
{
    namespace fs = std::filesystem;
    // Passing an error_code selects the overloads that do not throw for file system errors, so an
    // unreadable folder does not abort a report merely because a link was wanted. The code is not
    // read afterwards: is_directory gives false on an error, which leads to the source tree.
    std::error_code error;
    // An empty path is handled as "location unknown" by the test below.
    const fs::path self = ProgramPath();
    // The first parent_path removes the program's file name and the second its folder, which
    // leaves the prefix: /opt/kovra/bin/kovra becomes /opt/kovra/bin, then /opt/kovra, and the
    // pages are expected in /opt/kovra/share/doc/kovra/docs/checks. Moving the program deeper
    // below the prefix, or the pages elsewhere, needs a change here.
    const fs::path installed = self.parent_path().parent_path() / "share" / "doc" / "kovra" / "docs" / "checks";
    // The test for an empty program path matters because the joined path would then be the
    // relative share/doc/kovra/docs/checks, and a folder of that name under the current directory
    // would be taken for the installed one. Only the folder is tested, not the page of a
    // particular check.
    if (!self.empty() && fs::is_directory(installed, error)) {
        // Resolves symbolic links and dot segments, so the links in a report show the folder's
        // real location.
        return fs::weakly_canonical(installed, error);
    }
    // This fallback is returned without a test that the folder exists. The link made from it tells
    // where the page belongs in the source tree, not that the page is present on this machine.
    return PathOfName(KOVRA_CHECK_PAGES_SOURCE);
}

}  // namespace

// Both branches end in the check's name plus ".md", so the entry named "cycle" leads to cycle.md.
// The pages must be named exactly like the entries, and renaming a check means renaming its page.
// No branch opens or tests the page itself.
std::string CheckPageUri(const CheckName& check)
{
    // The macro is a bare literal; as a std::string it can be tested for emptiness and joined with
    // + to the const char* name, which two plain pointers would not allow.
    const std::string configured = KOVRA_CHECK_DOCS_URL;
    // Tested before anything touches the disk: with a configured URL the function returns here,
    // and the static below is never initialised.
    if (!configured.empty()) {
        // The text is used as it stands, without UriOf, so the configured value must already be a
        // properly escaped URL. The names add nothing that needs escaping, as they consist of
        // lower-case letters and hyphens; a new entry should keep to that.
        return configured + check.name + ".md";
    }
    // Initialised on the first call that gets this far and reused afterwards, so a report with
    // hundreds of findings looks for the folder once. The language makes this initialisation safe
    // when several threads arrive together. A folder that is moved or created later in the same
    // run is not noticed.
    static const std::string folder = NameOfPath(CheckPagesFolder());
    // Here the slash is supplied by the code, unlike in the configured URL. The folder and file
    // name are joined first and converted as one piece, since UriOf is given a complete path.
    return UriOf(folder + "/" + check.name + ".md");
}

}  // namespace kovra_tool
