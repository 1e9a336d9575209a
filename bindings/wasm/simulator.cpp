// The report's simulator: one pick through the C interface, its trace written as JSON
// for kovra-simulator.js. Strings are the table's own bytes; the page decodes them.

#include <cstdint>
#include <cstdio>
#include <string>

#include <emscripten/emscripten.h>

#include "kovra/kovra_c.h"

namespace {

// Writes the table bytes to a file in Emscripten's file system, opens that file as a registry,
// traces one pick and builds the answer in one reused string. LoadTable has to succeed before the
// component is looked up, and the trace has to be filled before the Append functions read their
// counts and entries from it. Registry, trace and text sit in one static Simulator and carry over
// from call to call.
constexpr const char* kTablePath = "/simulated.tbl";

// Outcome, value-state and status names, indexed by the C interface's constants.
const char* const kOutcomes[] = {"holds", "false", "no-value", "no-left-operand", "no-right-operand",
                                 "unreadable-operand", "blank-alone", "no-result-number", "not-read"};
const char* const kValueStates[] = {"found", "number-with-text", "bare-word", "not-found", "other-case",
                                    "no-assignment", "empty", "unterminated", "no-name"};
const char* const kStatuses[] = {"matched", "no-values", "no-match"};
const char* const kAssignmentStates[] = {"used", "unknown", "other-case", "no-equals"};

template <std::size_t N>
const char* NameOf(const char* const (&names)[N], int code)
{
    // The bound N comes from the array itself, so a code without a name gives "unknown" instead of
    // a read past the end: kStatuses has three names, and both 3 and -1 fall outside.
    return code >= 0 && static_cast<std::size_t>(code) < N ? names[code] : "unknown";
}

void AppendString(std::string& json, const char* text, std::size_t length)
{
    json += '"';
    for (std::size_t i = 0; i < length; ++i) {
        // Where char is signed, a byte such as 0xE9 would be negative and land in the
        // control-character branch below; unsigned, it is 233 and is copied through.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json += static_cast<char>(c);  // bytes past ASCII stay as they are
        }
    }
    json += '"';
}

void AppendString(std::string& json, const char* text)
{
    // Null becomes a bare null while empty text becomes "", so the reader can tell the two apart.
    if (text) {
        AppendString(json, text, std::char_traits<char>::length(text));
    } else {
        json += "null";
    }
}

// The text at a byte place of another text, null for no place.
void AppendPlace(std::string& json, const char* text, int at, int length)
{
    const std::size_t size = text ? std::char_traits<char>::length(text) : 0;
    // The order matters: once at is known to be within size, size - at cannot wrap. A negative
    // length turns huge in the cast and also gives null. With 10 bytes and at 8, a length of 2 is
    // cut out and 3 gives null.
    if (at < 0 || static_cast<std::size_t>(at) > size || static_cast<std::size_t>(length) > size - at) {
        json += "null";
    } else {
        AppendString(json, text + at, static_cast<std::size_t>(length));
    }
}

void AppendNumber(std::string& json, double number)
{
    char text[32];
    // Seventeen significant digits bring a double back exactly when read again; 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", number);
    json += text;
}

void AppendKey(std::string& json, const char* key)
{
    // The last character tells whether this is the object's first key, so the opening brace must
    // already be in json. A brace that ends a string value is no trouble, since the closing quote
    // follows it. Keys are not escaped and must be plain literals.
    if (json.back() != '{') {
        json += ',';
    }
    json += '"';
    json += key;
    json += "\":";
}

void AppendValues(std::string& json, const kovra_pick_trace* trace, const char* values)
{
    int count = 0;
    kovra_pick_trace_value_count(trace, &count);
    json += "[";
    for (int v = 0; v < count; ++v) {
        const char* name = nullptr;
        const char* string = nullptr;
        int state = 0, kind = 0, nameAt = -1, nameLength = 0, at = -1, length = 0;
        double number = 0.0;
        kovra_pick_trace_value(trace, v, &name, &state, &kind);
        kovra_pick_trace_value_content(trace, v, &number, &string);
        // Both places count bytes in the text the trace was made from, so values must be that same
        // text.
        kovra_pick_trace_value_place(trace, v, &nameAt, &nameLength, &at, &length);
        json += v ? ",{" : "{";
        AppendKey(json, "name");
        AppendString(json, name);
        AppendKey(json, "state");
        AppendString(json, NameOf(kValueStates, state));
        AppendKey(json, "kind");
        json += kind == KOVRA_KIND_NUMBER ? "\"number\"" : kind == KOVRA_KIND_STRING ? "\"string\""
                : kind == KOVRA_KIND_BLANK ? "\"blank\"" : "null";
        AppendKey(json, "number");
        AppendNumber(json, number);
        AppendKey(json, "string");
        AppendString(json, string);
        AppendKey(json, "written");
        AppendPlace(json, values, at, length);
        AppendKey(json, "assignedName");
        AppendPlace(json, values, nameAt, nameLength);
        json += "}";
    }
    json += "]";
}

void AppendAssignments(std::string& json, const kovra_pick_trace* trace, const char* values)
{
    int count = 0;
    kovra_pick_trace_assignment_count(trace, &count);
    json += "[";
    for (int a = 0; a < count; ++a) {
        const char* name = nullptr;
        int state = 0, value = -1, at = -1, length = 0;
        kovra_pick_trace_assignment(trace, a, &state, &name, &value, &at, &length);
        json += a ? ",{" : "{";
        AppendKey(json, "state");
        AppendString(json, NameOf(kAssignmentStates, state));
        AppendKey(json, "name");
        AppendString(json, name);
        AppendKey(json, "value");
        json += std::to_string(value);
        AppendKey(json, "text");
        AppendPlace(json, values, at, length);
        json += "}";
    }
    json += "]";
}

void AppendRules(std::string& json, kovra_component* component, const kovra_pick_trace* trace)
{
    int count = 0;
    kovra_pick_trace_rule_count(trace, &count);
    json += "[";
    for (int r = 0; r < count; ++r) {
        int outcome = 0, couldHold = 0, parameter = -1, at = -1, length = 0;
        double result = 0.0;
        // Rule r of the trace is paired with rule r of the component, so component has to be the
        // one traced, with its rules unchanged since.
        kovra_pick_trace_rule(trace, r, &outcome, &result, &couldHold);
        kovra_pick_trace_rule_cause(trace, r, &parameter, &at, &length);
        // Stays -1 in the JSON when the trace names no parameter as the cause.
        int causeValue = -1;
        if (parameter >= 0) {
            kovra_pick_trace_rule_parameter(trace, r, parameter, &causeValue, nullptr, nullptr);
        }
        kovra_rule* rule = nullptr;
        kovra_condition* condition = nullptr;
        const char* text = nullptr;
        const char* file = nullptr;
        // When the rule or its condition cannot be had, text and file stay null and the keys for
        // them below become null too.
        if (kovra_component_rule_at(component, r, &rule) == KOVRA_OK) {
            kovra_rule_file(rule, &file);
            if (kovra_rule_condition(rule, &condition) == KOVRA_OK) {
                kovra_condition_text(condition, &text);
            }
        }
        json += r ? ",{" : "{";
        AppendKey(json, "outcome");
        AppendString(json, NameOf(kOutcomes, outcome));
        AppendKey(json, "result");
        // Relies on the order of the constants: "holds" and "false" come first and carry a result,
        // the later outcomes have none.
        if (outcome <= KOVRA_RULE_FALSE) {
            AppendNumber(json, result);
        } else {
            json += "null";
        }
        AppendKey(json, "couldHold");
        json += couldHold ? "true" : "false";
        AppendKey(json, "value");
        json += std::to_string(causeValue);
        AppendKey(json, "cause");
        AppendPlace(json, text, at, length);
        AppendKey(json, "condition");
        AppendString(json, text);
        AppendKey(json, "file");
        AppendString(json, file);
        json += "}";
    }
    json += "]";
}

// The registry of the last table given, kept while the same bytes come again.
struct Simulator {
    kovra_registry* registry = nullptr;
    kovra_pick_trace* trace = nullptr;
    std::string table;
    std::string json;
};

Simulator& TheSimulator()
{
    static Simulator simulator;
    return simulator;
}

bool LoadTable(Simulator& simulator, const std::uint8_t* bytes, int size)
{
    const std::string table(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    if (simulator.registry && table == simulator.table) {
        return true;
    }
    // Forgotten before the first step that can fail, so that the previous table, sent again after
    // a failure, is loaded anew and not taken for still open.
    simulator.table.clear();
    std::FILE* file = std::fopen(kTablePath, "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(table.data(), 1, table.size(), file) == table.size();
    // Closing comes first in the test so that the file is closed after a short write too; buffered
    // bytes may also fail to reach the file only here.
    if (std::fclose(file) != 0 || !written) {
        return false;
    }
    if (!simulator.registry && kovra_registry_new(&simulator.registry) != KOVRA_OK) {
        return false;
    }
    const bool opened = kovra_registry_open(simulator.registry, kTablePath) == KOVRA_OK;
    // Removed before the result is looked at, so a table that fails to open leaves no file behind
    // either.
    std::remove(kTablePath);
    if (opened) {
        simulator.table = table;
    }
    return opened;
}

const char* Error(Simulator& simulator, const char* what)
{
    simulator.json = "{\"error\":";
    AppendString(simulator.json, what);
    simulator.json += ",\"detail\":";
    // The message belongs to the latest library call, so no other call may come between the
    // failure and this one.
    AppendString(simulator.json, kovra_last_error());
    simulator.json += "}";
    return simulator.json.c_str();
}

}  // namespace

// The pick of component for values in the defaults table held by bytes, as a JSON
// object; {"error": ...} when the table cannot be read or names no such component.
// The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kovra_simulate(const std::uint8_t* bytes, int size, const char* name,
                                                           const char* values)
{
    Simulator& simulator = TheSimulator();
    if (!LoadTable(simulator, bytes, size)) {
        return Error(simulator, "the table cannot be read");
    }
    kovra_component* component = nullptr;
    // The component is borrowed from the registry: it is looked up on each call, and not destroyed
    // here.
    if (kovra_registry_find_component(simulator.registry, name, &component) != KOVRA_OK) {
        return Error(simulator, "no component of that name");
    }
    if (!simulator.trace && kovra_pick_trace_new(&simulator.trace) != KOVRA_OK) {
        return Error(simulator, "out of memory");
    }
    if (kovra_component_trace_pick(component, values, 0, simulator.trace) != KOVRA_OK) {
        return Error(simulator, "the pick failed");
    }
    int status = 0, rule = -1, doubtful = 0;
    const char* file = nullptr;
    kovra_pick_trace_pick(simulator.trace, &status, &rule, &file, &doubtful);
    const char* componentName = nullptr;
    kovra_component_name(component, &componentName);
    std::string& json = simulator.json;
    // Drops the previous answer and gives AppendKey the brace it looks for.
    json = "{";
    AppendKey(json, "component");
    AppendString(json, componentName);
    AppendKey(json, "status");
    AppendString(json, NameOf(kStatuses, status));
    AppendKey(json, "rule");
    json += std::to_string(rule);
    AppendKey(json, "file");
    AppendString(json, file);
    AppendKey(json, "doubtful");
    json += doubtful ? "true" : "false";
    AppendKey(json, "rules");
    AppendRules(json, component, simulator.trace);
    AppendKey(json, "values");
    AppendValues(json, simulator.trace, values);
    AppendKey(json, "assignments");
    AppendAssignments(json, simulator.trace, values);
    json += "}";
    return json.c_str();
}
