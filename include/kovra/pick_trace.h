#ifndef KOVRA_PICK_TRACE_H
#define KOVRA_PICK_TRACE_H

// The pick trace: why a component picks the rule it picks. One Trace call tries the
// rules of a component for a values text exactly as GetFile, GetCondition,
// GetItemByResult and DeleteItem(values) do, and records for each rule tried its
// Result, whether it held and why not, and for each parameter the value the values
// text gives it or why it gives none. Editors, reports and command lines show this
// record; none of them evaluates a rule itself.
//
// Shape.
// - The pick: GetStatus (as GetFile's status: 0 a rule holds, 1 the values text is
//   null, 2 none holds), GetPickedRule (the rule's 0-based position, -1 for none) and
//   GetPickedFile (what GetFile gives).
// - Rules: record r is rule r of the component, from rule 0 on. The rules tried are
//   those up to and including the one picked (every rule when none is picked), or
//   every rule with TRACE_ALL_RULES. Each has its Result (GetRuleResult), whether it
//   holds, a RULE_* outcome saying why it does not, and where that arose: one of the
//   rule's parameters (GetRuleCauseParameter) and a place in the rule's condition text
//   (GetRuleCauseAt, GetRuleCauseLength, in bytes from the start of the text). A
//   rule's parameters are its condition's parameters in order of first occurrence,
//   each with the place of that occurrence (brackets included) and the value it gets.
// - Values: one for each distinct spelling of a parameter name over all the rules of
//   the component (tried or not), in order of first use; letter case counts, as it
//   does when a values text is searched. Each has a VALUE_* state, the kind and value
//   a condition receives, and where in the values text its name and value stand.
// - Assignments: the values text cut at "," and ";" outside double quotes, as a person
//   writes it, each piece with the name before its "=" and whether any rule asks for
//   that name: a name no rule asks for is a slip (Tpye=...) that the pick passes over
//   silently.
//
// Places are byte offsets and lengths in the texts as they were when Trace ran; -1 for
// an offset where there is no place. Texts the trace hands out are its own copies,
// valid until the next Trace or its destruction; the trace does not refer to the
// component or the values text afterwards.
//
// Threads and failure as in kovra/kovra.h: one trace is used from one thread at a
// time, and while Trace runs nothing else uses the component, whose conditions it
// reads as GetFile does (parsing those not read yet). No member throws; the
// constructor throws std::bad_alloc as creating the object itself would. An index out
// of range gives -1, 0, false, null or NO_RESULT as its accessor says.
//
// Example: rules «[Size] > != BLANK» (wrong.dwg) and an empty condition (default.dwg),
// values «Sise=4». Rule 0: RULE_NO_VALUE, cause parameter 0 at 0, length 6 («[Size]»),
// whose value "Size" is VALUE_NOT_FOUND; rule 1: RULE_HOLDS; picked 1, default.dwg;
// the assignment «Sise=4» is ASSIGNMENT_UNKNOWN, so IsDoubtful is true.

#include "kovra/export.h"
#include "kovra/kovra.h"

class CKovraValues;

// Flags of CKovraPickTrace::Trace.
constexpr int TRACE_ALL_RULES = 1;  // try every rule, also those after the one picked

// Why a rule tried does or does not hold. The NO_RESULT outcomes name where the
// result arose (GetRuleCauseAt).
enum enumKovraRuleOutcome : std::int32_t {
    RULE_HOLDS = 0,               // a result neither 0.0 nor NO_RESULT
    RULE_FALSE = 1,               // 0.0
    RULE_NO_VALUE = 2,            // NO_RESULT: a parameter gets no usable value (the first in order)
    RULE_NO_LEFT_OPERAND = 3,     // NO_RESULT: an operator without its left operand
    RULE_NO_RIGHT_OPERAND = 4,    // NO_RESULT: an operator without its right operand
    RULE_UNREADABLE_OPERAND = 5,  // NO_RESULT: an operand whose quote or square bracket is not closed
    RULE_BLANK_ALONE = 6,         // NO_RESULT: a blank value stands where a number is needed
    RULE_NO_RESULT_NUMBER = 7,    // NO_RESULT: a number equal to NO_RESULT
    RULE_NOT_READ = 8,            // NO_RESULT: the condition could not be parsed (memory ran out)
};

// What the values text gives a parameter. The first three are usable values.
enum enumKovraValueState : std::int32_t {
    VALUE_FOUND = 0,             // a number, a string or BLANK (GetValueKind)
    VALUE_NUMBER_WITH_TEXT = 1,  // a number followed by text («3kg»): only the number is read
    VALUE_BARE_WORD = 2,         // a word without a number at its start («Gate»): read as the number 0
    VALUE_NOT_FOUND = 3,         // the name is nowhere in the values text
    VALUE_OTHER_CASE = 4,        // not found: only a name that differs in letter case is assigned
    VALUE_NO_ASSIGNMENT = 5,     // the name is there but never followed by "="
    VALUE_EMPTY = 6,             // nothing after the "=" (the end, white space, "," or ";")
    VALUE_UNTERMINATED = 7,      // a string value whose closing double quote is missing
    VALUE_NO_NAME = 8,           // the parameter "[]" has no name, which no text assigns
};

// What a piece of the values text assigns.
enum enumKovraAssignmentState : std::int32_t {
    ASSIGNMENT_USED = 0,        // a rule asks for this name, spelled so
    ASSIGNMENT_UNKNOWN = 1,     // no rule asks for this name
    ASSIGNMENT_OTHER_CASE = 2,  // a rule asks for a name that differs only in letter case
    ASSIGNMENT_NO_EQUALS = 3,   // the piece has no "=": it assigns nothing
};

// The record of one pick: which rule, which parameter, which reason, and where.
class KOVRA_API CKovraPickTrace {
public:
    // An empty trace: status 2, no rules, no values.
    CKovraPickTrace();
    // Frees the record.
    virtual ~CKovraPickTrace();
    CKovraPickTrace(const CKovraPickTrace&) = delete;
    CKovraPickTrace& operator=(const CKovraPickTrace&) = delete;

    // Replaces the record by the pick of the component for values (null allowed); flags 0 or TRACE_ALL_RULES. False, with an empty record, when memory runs out or a text is longer than 2 GiB.
    bool Trace(const CKovraComponent& component, const char* values, int flags);

    // GetFile's status for the values: 0 a rule holds, 1 null values, 2 none holds (also for an empty record).
    int GetStatus() const;
    // The 0-based position of the rule picked; -1 when none is.
    int GetPickedRule() const;
    // The file name of the rule picked, as GetFile gives it; null when none is picked or the rule has none.
    const char* GetPickedFile() const;
    // Whether the pick deserves a second look: a value read otherwise than written (VALUE_NUMBER_WITH_TEXT, VALUE_BARE_WORD), an assignment no rule asks for as written, or a rule tried passed over for want of a value while it could have held; false for an empty record.
    bool IsDoubtful() const;

    // What IsDoubtful gives after Trace(component, values, 0), found without recording the pick; picked is the rule GetItemByResult(values) gives. False when memory runs out.
    static bool IsDoubtfulPick(const CKovraComponent& component, const char* values, const CKovraComponentItem* picked);
    // GetItemByResult(values) of the component, with what IsDoubtfulPick gives for that pick in doubtful, decided from the values the pick read; null and false when memory runs out.
    static CKovraComponentItem* PickChecked(CKovraComponent& component, const char* values, bool& doubtful);
    // The same for values read once: CKovraValues::GetItemByResult(component) with its doubt; null and false when memory runs out.
    static CKovraComponentItem* PickChecked(CKovraComponent& component, CKovraValues& values, bool& doubtful);

    // Number of rules tried.
    int GetRuleCount() const;
    // The rule's RULE_* outcome; -1 out of range.
    int GetRuleOutcome(int rule) const;
    // The rule's Result for the values; NO_RESULT out of range.
    double GetRuleResult(int rule) const;
    // Whether the rule holds (RULE_HOLDS); false out of range.
    bool GetRuleHolds(int rule) const;
    // For RULE_NO_VALUE: false when a term joined by "&&" at the top that has its values does not hold, so that no value of the missing ones could make the rule hold; true otherwise and out of range.
    bool GetRuleCouldHold(int rule) const;
    // The 0-based position, among the rule's parameters, of the one that caused the outcome (the parameter without a value, or one holding BLANK or NO_RESULT); -1 when none did or out of range.
    int GetRuleCauseParameter(int rule) const;
    // Where in the rule's condition text the outcome arose (the parameter, operator or operand); -1 for RULE_HOLDS, RULE_FALSE, RULE_NOT_READ or out of range.
    int GetRuleCauseAt(int rule) const;
    // The length of that place; 0 when there is none.
    int GetRuleCauseLength(int rule) const;
    // Number of distinct parameters of the rule's condition; 0 out of range.
    int GetRuleParameterCount(int rule) const;
    // The value (index into GetValue...) the rule's parameter gets; -1 out of range.
    int GetRuleParameterValue(int rule, int parameter) const;
    // Where the parameter first occurs in the rule's condition text, brackets included; -1 out of range.
    int GetRuleParameterAt(int rule, int parameter) const;
    // The length of that occurrence; 0 out of range.
    int GetRuleParameterLength(int rule, int parameter) const;

    // Number of distinct parameter spellings over the component's rules.
    int GetValueCount() const;
    // The parameter name as the rules spell it; null out of range.
    const char* GetValueName(int value) const;
    // The VALUE_* state; -1 out of range.
    int GetValueState(int value) const;
    // Whether a condition gets a value (VALUE_FOUND, VALUE_NUMBER_WITH_TEXT, VALUE_BARE_WORD); false out of range.
    bool IsValueUsable(int value) const;
    // NODE_NUMERIC, NODE_STRING or NODE_BLANK for a usable value; 0 otherwise.
    int GetValueKind(int value) const;
    // The number of a NODE_NUMERIC value; 0.0 otherwise.
    double GetValueNumber(int value) const;
    // The string of a NODE_STRING value, trimmed as conditions see it; null otherwise.
    const char* GetValueString(int value) const;
    // Where the assigned name stands in the values text (for VALUE_OTHER_CASE the name in its other case); -1 when there is none.
    int GetValueNameAt(int value) const;
    // The length of that name; 0 when there is none.
    int GetValueNameLength(int value) const;
    // Where the value stands after the "=" as written (a string with its quotes, an unterminated one to the end); -1 when there is none.
    int GetValueAt(int value) const;
    // The length of the value as written; 0 when there is none.
    int GetValueLength(int value) const;

    // Number of non-empty pieces of the values text.
    int GetAssignmentCount() const;
    // The ASSIGNMENT_* state; -1 out of range.
    int GetAssignmentState(int assignment) const;
    // The name before the "=", trimmed; "" for a piece without "="; null out of range.
    const char* GetAssignmentName(int assignment) const;
    // The value (index into GetValue...) of the name a rule asks for, for ASSIGNMENT_USED and ASSIGNMENT_OTHER_CASE; -1 otherwise.
    int GetAssignmentValue(int assignment) const;
    // Where the piece stands in the values text, trimmed (its name, if any, stands at its start); -1 out of range.
    int GetAssignmentAt(int assignment) const;
    // The length of the piece; 0 out of range.
    int GetAssignmentLength(int assignment) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

#endif
