#include "pick_differential.h"

#include <cmath>
#include <string>
#include <vector>

#include "kovra/kovra.h"
#include "kovra/pick_trace.h"
#include "kovra/values.h"

namespace kovra::test {
namespace {

template <typename T, std::size_t N>
const T& OneOf(Choices& choices, const T (&items)[N])
{
    return items[choices.Next(static_cast<unsigned>(N))];
}

// Names that contain one another and differ in letter case, so that a values text
// assigns one where another is looked for.
const char* const kNames[] = {"Size", "size", "SIZE", "Siz", "PipeSize", "Type", "type", "T", "A"};

std::string Operand(Choices& choices)
{
    static const char* const operands[] = {
        "[Size]", "[size]", "[SIZE]", "[Siz]", "[PipeSize]", "[Type]", "[type]", "[T]", "[A]", "[]",
        "[ Size ]", "1", "2.5", "-3", "0", "-9999999999", "\"Gate\"", "\"gate \"", "\"\"", "BLANK",
        "abc", "\"a&&b\"", "[Size", "\"open", "nan", ""};
    return OneOf(choices, operands);
}

std::string Operator(Choices& choices)
{
    // Doubled, missing and broken operators among the real ones.
    static const char* const operators[] = {"&&", "||", "==", "!=", ">=", "<=", ">", "<", "&&", "||",
                                            "==", ">",  "",   "&& ||", "> !=", "=", "!", "&", "|",
                                            "===", "<>", "&&&&", "== =="};
    return OneOf(choices, operators);
}

std::string Space(Choices& choices)
{
    static const char* const spaces[] = {" ", " ", "", "  ", "\t"};
    return OneOf(choices, spaces);
}

std::string Expression(Choices& choices, int depth)
{
    std::string text;
    const unsigned terms = 1 + choices.Next(4);
    for (unsigned i = 0; i < terms; ++i) {
        if (i > 0) {
            text += Space(choices) + Operator(choices) + Space(choices);
        }
        if (depth > 0 && choices.Next(4) == 0) {
            // Now and then a bracket that never closes or closes twice.
            const unsigned shape = choices.Next(8);
            text += shape == 0 ? "(" : "(" + Space(choices);
            text += Expression(choices, depth - 1);
            text += shape == 0 ? "" : (shape == 1 ? "))" : ")");
        } else {
            text += Operand(choices);
        }
    }
    return text;
}

std::string Condition(Choices& choices)
{
    switch (choices.Next(12)) {
    case 0:
        return "";
    case 1:
        return Operand(choices);
    default:
        break;
    }
    std::string text = Expression(choices, 2);
    static const char damage[] = "()[]\"&|=!<> ";
    const unsigned edits = choices.Next(4) == 0 ? 1 + choices.Next(3) : 0;
    for (unsigned i = 0; i < edits && !text.empty(); ++i) {
        const std::size_t at = choices.Next(static_cast<unsigned>(text.size()));
        const char c = damage[choices.Next(sizeof damage - 1)];
        switch (choices.Next(3)) {
        case 0: text.insert(at, 1, c); break;
        case 1: text.erase(at, 1); break;
        default: text[at] = c; break;
        }
    }
    return text;
}

// Assignments of the names, in any case and order, with values of every form, empty
// and unterminated ones included; now and then long enough for the searches that
// index the text.
std::string Values(Choices& choices)
{
    static const char* const values[] = {"1", "4.5", "-3", "0", "\"Gate\"", "\" gate \"", "\"\"", "BLANK",
                                         "BLANKET", "", "\"open", "abc", "3kg", "nan", "-9999999999", "2"};
    static const char* const equals[] = {"=", " = ", "=", " ", "=="};
    static const char* const separators[] = {", ", ";", ", ", "", " "};
    std::string text;
    const unsigned count = choices.Next(8) == 0 ? 40 + choices.Next(60) : choices.Next(7);
    for (unsigned i = 0; i < count; ++i) {
        text += std::string(OneOf(choices, kNames)) + OneOf(choices, equals) + OneOf(choices, values) +
                OneOf(choices, separators);
    }
    return text;
}

bool Holds(double result) { return result != 0.0 && result != NO_RESULT; }

bool SameResult(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

int IndexOf(const CKovraComponent& component, const CKovraComponentItem* rule)
{
    for (int i = 0; i < component.GetItemCount(); ++i) {
        if (component.GetItem(i) == rule) {
            return i;
        }
    }
    return -1;
}

std::string Describe(CKovraComponent& component, const std::string& values, const char* member, int expected,
                     int got)
{
    std::string text = std::string(member) + " picks rule " + std::to_string(got) + ", rule-by-rule Result rule " +
                       std::to_string(expected) + "; values «" + values + "»; rules:";
    for (int i = 0; i < component.GetItemCount(); ++i) {
        const char* condition = component.GetItem(i)->GetCondition().GetCondition();
        text += "\n  " + std::to_string(i) + ": «" + (condition ? condition : "(null)") + "»";
    }
    return text;
}

// Every picking member against the first rule whose own Result holds (or, when
// `fresh`, that of a condition parsed anew from the rule's text, which a parse kept
// from before an edit would not match); false at the first that differs.
bool SamePicks(CKovraComponent& component, const std::string& values, CKovraValues& item, bool fresh,
               bool deleting, std::string& mismatch)
{
    std::vector<double> results;
    int expected = -1;
    for (int i = 0; i < component.GetItemCount(); ++i) {
        CzoCondition& own = component.GetItem(i)->GetCondition();
        results.push_back(fresh ? CzoCondition(own.GetCondition()).Result(values.c_str()) : own.Result(values.c_str()));
        if (expected < 0 && Holds(results.back())) {
            expected = i;
        }
    }
    CKovraComponentItem* const rule = expected < 0 ? nullptr : component.GetItem(expected);
    int status = -1;
    const char* file = component.GetFile(values.c_str(), &status);
    if (status != (rule ? 0 : 2) || file != (rule ? rule->GetFile() : nullptr)) {
        int got = -1;
        for (int i = 0; i < component.GetItemCount() && status == 0; ++i) {
            got = component.GetItem(i)->GetFile() == file ? i : got;
        }
        mismatch = Describe(component, values, "GetFile", expected, got);
        return false;
    }
    status = -1;
    const char* condition = component.GetCondition(values.c_str(), &status);
    if (status != (rule ? 0 : 2) || condition != (rule ? rule->GetCondition().GetCondition() : nullptr)) {
        mismatch = Describe(component, values, "GetCondition", expected, status == 0 ? -2 : -1);  // -2: another rule
        return false;
    }
    CKovraComponentItem* const byResult = component.GetItemByResult(values.c_str());
    if (byResult != rule) {
        mismatch = Describe(component, values, "GetItemByResult", expected, IndexOf(component, byResult));
        return false;
    }
    // Through values read once (item holds the same text, perhaps from picks before the
    // last edit): the second round reads only what the first kept.
    for (int round = 0; round < 2; ++round) {
        status = -1;
        int conditionStatus = -1;
        if (item.GetFile(component, &status) != file || status != (rule ? 0 : 2) ||
            item.GetCondition(component, &conditionStatus) != condition || conditionStatus != status ||
            item.GetItemByResult(component) != rule) {
            mismatch = Describe(component, values, "CKovraValues", expected, IndexOf(component, item.GetItemByResult(component)));
            return false;
        }
    }
    // The batches, with a null entry after the real one.
    CKovraComponent* components[] = {&component, nullptr};
    CKovraValues* items[] = {&item, nullptr};
    const char* files[2] = {"", ""};
    int statuses[2] = {-1, -1};
    item.GetFiles(components, 2, files, statuses);
    bool same = files[0] == file && statuses[0] == status && !files[1] && statuses[1] == 2;
    CKovraValues::GetFiles(component, items, 2, files, statuses);
    same = same && files[0] == file && statuses[0] == status && !files[1] && statuses[1] == 1;
    if (!same) {
        mismatch = Describe(component, values, "CKovraValues::GetFiles", expected, -2);
        return false;
    }
    // The trace: the same pick, and each rule tried with its own Result.
    const bool all = values.size() % 2 == 0;
    CKovraPickTrace trace;
    const int tried = all || expected < 0 ? component.GetItemCount() : expected + 1;
    if (!trace.Trace(component, values.c_str(), all ? TRACE_ALL_RULES : 0) || trace.GetPickedRule() != expected ||
        trace.GetStatus() != (rule ? 0 : 2) || trace.GetRuleCount() != tried ||
        (file ? !trace.GetPickedFile() || std::string(file) != trace.GetPickedFile() : trace.GetPickedFile() != nullptr)) {
        mismatch = Describe(component, values, "CKovraPickTrace", expected, trace.GetPickedRule());
        return false;
    }
    for (int i = 0; i < tried; ++i) {
        if (trace.GetRuleHolds(i) != Holds(results[static_cast<std::size_t>(i)]) ||
            !SameResult(trace.GetRuleResult(i), results[static_cast<std::size_t>(i)])) {
            mismatch = Describe(component, values, "CKovraPickTrace's rule", expected, i);
            return false;
        }
    }
    // The doubt found without a trace: what a trace up to the pick finds.
    CKovraPickTrace upToPick;
    if (all && !upToPick.Trace(component, values.c_str(), 0)) {
        mismatch = Describe(component, values, "CKovraPickTrace up to the pick", expected, -1);
        return false;
    }
    const bool doubtful = (all ? upToPick : trace).IsDoubtful();
    if (CKovraPickTrace::IsDoubtfulPick(component, values.c_str(), rule) != doubtful) {
        mismatch = Describe(component, values, doubtful ? "IsDoubtfulPick (false, the trace doubtful)"
                                                        : "IsDoubtfulPick (true, the trace not doubtful)",
                            expected, expected);
        return false;
    }
    // The checked picks: the same rule and doubt, before and after the rules are
    // compiled, through the text and through values read once.
    for (int pick = 0; pick < 4; ++pick) {
        bool checkedDoubt = !doubtful;
        const bool once = pick % 2 == 1;
        CKovraComponentItem* checked = once ? CKovraPickTrace::PickChecked(component, item, checkedDoubt)
                                            : CKovraPickTrace::PickChecked(component, values.c_str(), checkedDoubt);
        if (checked != rule || checkedDoubt != doubtful) {
            const std::string member = std::string(once ? "PickChecked(CKovraValues)" : "PickChecked(text)") +
                                       (checkedDoubt == doubtful ? "" : doubtful ? ", not doubtful," : ", doubtful,");
            mismatch = Describe(component, values, member.c_str(), expected, IndexOf(component, checked));
            return false;
        }
    }
    if (deleting) {
        const int before = component.GetItemCount();
        component.DeleteItem(values.c_str());
        const bool gone = rule ? IndexOf(component, rule) < 0 && component.GetItemCount() == before - 1
                               : component.GetItemCount() == before;
        if (!gone) {
            mismatch = Describe(component, values, "DeleteItem(values)", expected, -3);
            return false;
        }
    }
    return true;
}

void Edit(Choices& choices, CKovraComponent& component, int& files)
{
    CKovraComponentItem* some = component.GetItem(static_cast<int>(choices.Next(
        static_cast<unsigned>(component.GetItemCount()))));
    const std::string file = "r" + std::to_string(files++) + ".dwg";
    switch (choices.Next(6)) {
    case 0:
        some->SetCondition(Condition(choices).c_str());
        break;
    case 1:
        some->GetCondition().SetCondition(Condition(choices).c_str());
        break;
    case 2:
        component.InsertItem(file.c_str(), Condition(choices).c_str(),
                             choices.Next(2) ? some : reinterpret_cast<CKovraComponentItem*>(1));
        break;
    case 3:
        if (component.GetItemCount() > 1) {
            component.DeleteItem(some);
        }
        break;
    default:
        break;  // mostly picks with the rules as they are
    }
}

}  // namespace

void ComparePicksOnOneComponent(Choices& choices, int picks, PickComparison& comparison)
{
    CKovraComponent component("VALVE");
    CKovraValues item;  // kept over edits, and now and then over picks of the same text
    std::string values;
    int files = 0;
    // Now and then more rules than one word of a bit set holds.
    const unsigned rules = choices.Next(32) == 0 ? 65 + choices.Next(40) : 1 + choices.Next(12);
    for (unsigned r = 0; r < rules; ++r) {
        const std::string file = "r" + std::to_string(files++) + ".dwg";
        component.InsertItem(file.c_str(), Condition(choices).c_str(), nullptr);
    }
    for (int pick = 0; pick < picks && !choices.Exhausted(); ++pick) {
        if (component.GetItemCount() == 0) {
            component.InsertItem("last.dwg", Condition(choices).c_str(), nullptr);
        }
        if (pick == 0 || choices.Next(4) != 0) {
            values = Values(choices);
            item.SetText(values.c_str());
        }
        if (!SamePicks(component, values, item, choices.Next(8) == 0, choices.Next(16) == 0, comparison.mismatch)) {
            return;
        }
        ++comparison.picks;
        if (component.GetItemCount() > 0) {
            Edit(choices, component, files);
        }
    }
}

}  // namespace kovra::test
