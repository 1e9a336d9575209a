#include "conditions/values_text.h"

#include <cstring>

#include "kovra/zo.h"
#include "platform/c_locale.h"
#include "platform/number.h"

namespace kovra::detail {
namespace {

bool IsSpace(char c) { return platform::IsSpace(static_cast<unsigned char>(c)); }

const char* SkipSpace(const char* p)
{
    while (IsSpace(*p)) {
        ++p;
    }
    return p;
}

}  // namespace

bool FindParameterValue(const char* values, const char* name, ParameterValue& value)
{
    if (!values || !name || !*name) {
        return false;
    }
    const std::size_t nameLength = std::strlen(name);
    // Each search starts after the previous match, so the loop always ends.
    const char* p = std::strstr(values, name);
    while (p) {
        p = SkipSpace(p + nameLength);
        if (*p == '=') {
            break;
        }
        p = std::strstr(p, name);
    }
    if (!p) {
        return false;
    }
    p = SkipSpace(p + 1);
    if (!*p) {
        return false;
    }
    if (std::strncmp(p, "BLANK", 5) == 0) {
        value.kind = NODE_BLANK;
        return true;
    }
    if (*p == '"') {
        const char* close = std::strchr(p + 1, '"');
        if (!close) {
            return false;
        }
        value.kind = NODE_STRING;
        value.text.assign(p + 1, close);
        return true;
    }
    const char* end = p;
    while (*end && !IsSpace(*end) && *end != ',' && *end != ';') {
        ++end;
    }
    if (end == p) {
        return false;
    }
    value.kind = NODE_NUMERIC;
    value.number = platform::ParseDouble(std::string(p, end).c_str());
    return true;
}

}  // namespace kovra::detail
