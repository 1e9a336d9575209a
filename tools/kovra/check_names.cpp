#include "check_names.h"

namespace kovra_tool {

const CheckName kCheckNames[] = {
    // What the reader passes over or cannot read.
    {"encoding", Severity::Error, "a byte-order mark or a UTF-16 file, which the reader takes as text"},
    {"unread-text", Severity::Error, "text outside a table or between TABLE and BEGIN"},
    {"duplicate-table", Severity::Error, "a table whose name is already used"},
    {"unnamed-table", Severity::Error, "a TABLE line without a name"},
    {"second-table-line", Severity::Error, "a second TABLE line before BEGIN"},
    {"end-in-row", Severity::Error, "a row that begins with END and so ends its table"},
    {"missing-end", Severity::Error, "a table without END, so the next TABLE line is read as a row"},
    {"unended-table", Severity::Warning, "a last table without END, which runs to the end of the file"},
    {"long-line", Severity::Error, "a line the reader cuts at 999 characters"},
    {"unclosed-quote", Severity::Error, "a quoted field whose quote is never closed"},
    {"text-after-quote", Severity::Error, "text between a closing quote and the next comma"},
    {"nul-byte", Severity::Error, "a NUL byte, which ends the line for the reader"},
    {"ctrl-z", Severity::Error, "text after a Ctrl-Z byte, which ends the file for the reader"},
    // The conditions of a defaults file.
    {"missing-operand", Severity::Error, "an operator without two operands"},
    {"unclosed", Severity::Error, "a string, parameter or bracket that is never closed"},
    {"unopened-bracket", Severity::Error, "a \")\" without a matching \"(\""},
    {"bare-word", Severity::Error, "an operand that reads as the number 0"},
    {"number-with-text", Severity::Warning, "a number followed by text"},
    {"split-operator", Severity::Error, "white space inside an operator"},
    {"no-such-operator", Severity::Error, "and, or, &, |, <>, = or ! written as an operator"},
    {"single-quotes", Severity::Error, "a string in single quotes"},
    {"quoted-condition", Severity::Error, "a condition that begins with a quote, read as a quoted field"},
    {"operator-inside", Severity::Error, "an operator inside a string or a parameter name"},
    {"text-after-operand", Severity::Error, "text after a closing quote or \"]\""},
    {"empty-parameter", Severity::Error, "a parameter without a name"},
    {"grouping", Severity::Warning, "|| before && without brackets, or a comparison of a comparison"},
    {"impossible-condition", Severity::Warning, "a condition that can never hold"},
    // The rules of a defaults file together.
    {"condition-in-drawing", Severity::Error, "a drawing field that holds the rule's condition"},
    {"empty-condition", Severity::Error, "an empty condition field before a condition in the third field"},
    {"unreachable", Severity::Warning, "a rule that an earlier rule always shadows"},
    {"repeated-condition", Severity::Warning, "a condition an earlier rule already has"},
    {"no-drawing", Severity::Warning, "a rule without a drawing file"},
    {"extra-fields", Severity::Warning, "fields after the second"},
    {"mixed-types", Severity::Warning, "a parameter compared with numbers and with strings"},
    {"letter-case", Severity::Error, "a parameter spelled with other letter case than the component lists it"},
    {"misspelt-parameter", Severity::Warning, "a parameter used once, close to one used often"},
    // A library tree file.
    {"missing-table", Severity::Error, "a category whose table is missing"},
    {"cycle", Severity::Error, "a category naming a table on its own path"},
    {"unreached-table", Severity::Warning, "a table that no category reached from MASTER names"},
    {"unknown-kind", Severity::Error, "a row kind other than File and Category"},
    {"file-without-drawing", Severity::Error, "a File row without a drawing file"},
    {"expansion-bound", Severity::Error, "a tree cut where it reaches the library's bound on items"},
    // Any table file.
    {"unsavable", Severity::Error, "content the library would refuse to save back"},
    // The ignore comments themselves.
    {"unknown-ignore", Severity::Warning, "an ignore comment naming no known check"},
};

const std::size_t kCheckNameCount = sizeof kCheckNames / sizeof kCheckNames[0];

const CheckName* FindCheckName(const std::string& name)
{
    for (const CheckName& check : kCheckNames) {
        if (name == check.name) {
            return &check;
        }
    }
    return nullptr;
}

const char* SeverityWord(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

}  // namespace kovra_tool
