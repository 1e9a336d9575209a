/*
 * Breaks a values text into its written pieces, finds a name written in another letter case, and
 * tells how much of a run is a number. The functions are independent and keep no state. The views
 * they return point into the caller's text, which must outlive them.
 */
#include "conditions/values_reading.h"

#include "foundation/fold.h"
#include "foundation/trim.h"
#include "platform/c_locale.h"
#include "platform/number.h"

namespace kovra::detail {
namespace {

bool IsSpace(char c) { return platform::IsSpace(static_cast<unsigned char>(c)); }

}  // namespace

void SplitAssignments(const char* values, std::vector<WrittenAssignment>& pieces)
{
    pieces.clear();
    if (!values) {
        return;
    }
    const std::string_view text(values);
    bool quoted = false;
    std::size_t start = 0;
    // One step past the last character, so the text's end closes the final piece even inside an
    // unclosed quote.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size()) {
            quoted = text[i] == '"' ? !quoted : quoted;
            // For A=1;B="x,y" the comma is quoted, so the pieces are A=1 and B="x,y".
            if (quoted || (text[i] != ',' && text[i] != ';')) {
                continue;
            }
        }
        WrittenAssignment a;
        a.piece = TrimmedWhiteSpace(text.substr(start, i - start));
        start = i + 1;
        if (a.piece.empty()) {
            continue;
        }
        const std::size_t equals = a.piece.find('=');
        a.hasEquals = equals != std::string_view::npos;
        a.name = a.hasEquals ? TrimmedWhiteSpace(a.piece.substr(0, equals)) : a.piece.substr(0, 0);
        pieces.push_back(a);
    }
}

std::string_view FindOtherCaseAssignment(const char* values, std::string_view name)
{
    if (!values || name.empty()) {
        return {};
    }
    const std::string_view text(values);
    for (std::size_t at = 0; at + name.size() <= text.size(); ++at) {
        const std::string_view candidate = text.substr(at, name.size());
        // Exact spellings are passed over, so for Width the text Width=1;WIDTH =2 gives WIDTH.
        if (candidate == name || CompareFolded(candidate, name) != 0) {
            continue;
        }
        std::size_t after = at + name.size();
        while (after < text.size() && IsSpace(text[after])) {
            ++after;
        }
        if (after < text.size() && text[after] == '=') {
            return candidate;
        }
    }
    return {};
}

NumberRun ReadNumberRun(std::string_view run)
{
    std::size_t used = 0;
    platform::ParseDouble(run, used);
    // For example, 12 is a Number, 12mm uses two of four characters and is NumberWithText, and mm
    // uses none.
    return used == 0 ? NumberRun::NoNumber : (used < run.size() ? NumberRun::NumberWithText : NumberRun::Number);
}

}  // namespace kovra::detail
