// Values texts built from names and values, so that a host need not know how the
// library searches one.
#include <cstring>
#include <memory>
#include <vector>

#include "capi/calls.h"
#include "capi/checked_pick.h"
#include "platform/c_locale.h"
#include "platform/number.h"

using namespace kovra::capi;

namespace {

// Gives name its value through set, or refuses the name, or the value for the reason
// already found.
template <class Set>
kovra_result Assign(ValuesBuilder& builder, const char* name, const char* refusal, Set&& set)
{
    // Must come first, as RefuseName reads the name and the messages below print it.
    if (!name) {
        return NullArgument("name");
    }
    if (const char* reason = ValuesBuilder::RefuseName(name)) {
        return FailFormat(KOVRA_ERROR_ARGUMENT, "'%s': %s", name, reason);
    }
    // The reason completes the sentence: a NaN for X gives "the value of X is not a finite
    // number", and so on.
    if (refusal) {
        return FailFormat(KOVRA_ERROR_ARGUMENT, "the value of %s %s", name, refusal);
    }
    set(builder);
    return Succeed();
}

template <class Set>
kovra_result SetValue(const char* function, kovra_values* values, const char* name, const char* refusal, Set&& set)
{
    // The refusal of the value was worked out before this call, but it is reported only after the
    // handle and the name have been accepted.
    return Call(function, values, [&](ValuesBuilder& builder) { return Assign(builder, name, refusal, set); });
}

// The 2 * count texts of a packing, each ended by a NUL within its size bytes, none left
// over; false for any other packing.
bool SplitPacked(const char* packed, int size, int count, std::vector<const char*>& texts)
{
    // A null packing is accepted with a size of 0; together with a count of 0 it is the packing of
    // no parameters.
    if (size < 0 || count < 0 || (size > 0 && !packed)) {
        return false;
    }
    texts.clear();
    const char* at = packed;
    const char* const end = packed + size;
    // Stops after 2 * count texts, so anything left over shows as at being short of end. With
    // count 1, the five bytes of "a", NUL, "n5", NUL give the texts "a" and "n5".
    while (at != end && texts.size() < 2 * static_cast<std::size_t>(count)) {
        // The search is limited to the bytes left, so a last text without its NUL is refused and
        // not read beyond size.
        const void* nul = std::memchr(at, '\0', static_cast<std::size_t>(end - at));
        if (!nul) {
            return false;
        }
        texts.push_back(at);
        at = static_cast<const char*>(nul) + 1;
    }
    return at == end && texts.size() == 2 * static_cast<std::size_t>(count);
}

// One packed value: 's' and a string, 'n' and nothing but a number, 'b' alone.
kovra_result AssignPacked(ValuesBuilder& builder, const char* name, const char* value)
{
    // For an empty value rest stays on the NUL instead of stepping past it; such a value then
    // falls to the default case.
    const char* rest = value + (*value ? 1 : 0);
    switch (*value) {
    case 's':
        // An 's' with nothing after it is an empty quoted string, which differs from the BLANK
        // that 'b' gives.
        return Assign(builder, name, ValuesBuilder::RefuseString(rest),
                      [&](ValuesBuilder& b) { b.SetString(name, rest); });
    case 'b':
        return Assign(builder, name, *rest ? "has text after the kind 'b'" : nullptr,
                      [&](ValuesBuilder& b) { b.SetString(name, nullptr); });
    case 'n': {
        std::size_t used = 0;
        const double number = kovra::platform::ParseDouble(rest, used);
        // "12x" stops at used 2 with text left, and an empty rest has used 0. Leading space is
        // tested by itself, because used does not tell whether any was skipped.
        const bool whole = used > 0 && rest[used] == '\0' && !kovra::platform::IsSpace(static_cast<unsigned char>(*rest));
        return Assign(builder, name, whole ? ValuesBuilder::RefuseNumber(number) : "is not a number and nothing else",
                      [&](ValuesBuilder& b) { b.SetNumber(name, number); });
    }
    default:
        // Goes through Assign although nothing can be set, so that a bad name is reported before a
        // bad kind, as for the other kinds. The empty setter never runs.
        return Assign(builder, name, "is not of the kind 's', 'n' or 'b'", [](ValuesBuilder&) {});
    }
}

// The builder emptied and given the packed names and values; emptied again on failure.
kovra_result SetPacked(ValuesBuilder& builder, const char* packed, int size, int count)
{
    // Kept per thread to reuse its storage. The pointers in it lead into the caller's packing and
    // mean nothing after this call; SplitPacked clears them before the next use.
    thread_local std::vector<const char*> texts;
    // Comes before the packing is looked at, so a malformed one leaves the builder empty too.
    builder.Clear();
    if (!SplitPacked(packed, size, count, texts)) {
        return FailFormat(KOVRA_ERROR_ARGUMENT,
                          "the packing is not %d names and %d values, each ended by a NUL, in %d bytes", count, count,
                          size);
    }
    try {
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            // All names come before all values: with count 2, texts 0 and 1 are the names, 2 and 3
            // their values. A name given twice keeps its first place and takes the later value.
            const kovra_result assigned = AssignPacked(builder, texts[i], texts[static_cast<std::size_t>(count) + i]);
            if (assigned != KOVRA_OK) {
                builder.Clear();
                return assigned;
            }
        }
    } catch (...) {
        builder.Clear();  // out of memory part-way
        throw;
    }
    return Succeed();
}

// The builder's values text in text, or the refusal (text untouched) when no order gives
// each name its value.
kovra_result Compose(ValuesBuilder& builder, const char*& text)
{
    const char* composed = builder.Compose();
    if (!composed) {
        return Fail(KOVRA_ERROR_ARGUMENT, "no values text gives each parameter its own value, since their names "
                                          "and values contain one another");
    }
    // The text is the builder's own storage, valid until the builder composes again or is
    // destroyed.
    text = composed;
    return Succeed();
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_values_new(kovra_values** values)
{
    return New(__func__, values, [] { return std::make_unique<ValuesBuilder>(); });
}

kovra_result KOVRA_CALL kovra_values_destroy(kovra_values* values)
{
    return Destroy(__func__, values);
}

kovra_result KOVRA_CALL kovra_values_set_number(kovra_values* values, const char* name, double value)
{
    return SetValue(__func__, values, name, ValuesBuilder::RefuseNumber(value),
                    [&](ValuesBuilder& builder) { builder.SetNumber(name, value); });
}

kovra_result KOVRA_CALL kovra_values_set_string(kovra_values* values, const char* name, const char* value)
{
    return SetValue(__func__, values, name, ValuesBuilder::RefuseString(value),
                    [&](ValuesBuilder& builder) { builder.SetString(name, value); });
}

kovra_result KOVRA_CALL kovra_values_clear(kovra_values* values)
{
    return Call(__func__, values, [](ValuesBuilder& builder) { builder.Clear(); });
}

kovra_result KOVRA_CALL kovra_values_text(kovra_values* values, const char** text)
{
    return Call(__func__, values, [&](ValuesBuilder& builder) {
        // Checked first, since Compose writes through the reference to *text.
        if (!text) {
            return NullArgument("text");
        }
        return Compose(builder, *text);
    });
}

kovra_result KOVRA_CALL kovra_values_set_packed(kovra_values* values, const char* packed, int size, int count)
{
    return Call(__func__, values, [&](ValuesBuilder& builder) { return SetPacked(builder, packed, size, count); });
}

kovra_result KOVRA_CALL kovra_component_pick_packed(kovra_component* component, kovra_values* builder,
                                                    const char* packed, int size, int count, const char** file,
                                                    int* status, int* doubtful)
{
    return Call(__func__, component, [&](CKovraComponent& c) {
        ValuesBuilder* values = FindObject(builder);
        if (!values) {
            return BadHandle("builder");
        }
        // The out-parameters are checked before the packing is taken, so a refusal here leaves the
        // builder's earlier content in place. From SetPacked on, that content is gone.
        if (const kovra_result refused = CheckPickOuts(file, doubtful); refused != KOVRA_OK) {
            return refused;
        }
        const char* text = nullptr;
        kovra_result made = SetPacked(*values, packed, size, count);
        // Composes only what was fully set; otherwise the first failure is kept as the result.
        made = made == KOVRA_OK ? Compose(*values, text) : made;
        if (made != KOVRA_OK) {
            return made;
        }
        // The text lies in the builder, which therefore must not be changed until the pick is
        // done.
        HandOutCheckedPick(c, text, file, status, doubtful);
        return Succeed();
    });
}

}
