/*
 * Turns two texts into a unified diff in three stages: split into lines, find an edit script,
 * print the script as hunks. UnifiedDiff splits both texts, sets aside the equal lines at the
 * start and end, and gives Script only the middle. Script appends its edits to the list that
 * already holds the leading Keeps, so the finished list walks both texts from first line to last.
 * The hunk loop depends on that order: Keep advances in both texts, Remove only in the first, Add
 * only in the second.
 */
#include "unified_diff.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kovra_tool {

// The views point into text, so it must outlive them unchanged. "a\nb" gives "a\n" and "b"; an
// empty text gives no lines.
std::vector<std::string_view> SplitKeepingEnds(const std::string& text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.emplace_back(text.data() + start, end - start);
        start = end;
    }
    return lines;
}

namespace {

using Lines = std::vector<std::string_view>;

enum class Edit { Keep, Remove, Add };

// Beyond this many changed lines the middle is shown as one replacement: the shortest
// edit script costs time and memory in the square of its length.
constexpr std::size_t kMostEdits = 1000;

// The shortest edit script from a[ab, ae) to b[bb, be) (Myers), or one replacement.
void Script(const Lines& a, std::size_t ab, std::size_t ae, const Lines& b, std::size_t bb, std::size_t be,
            std::vector<Edit>& out)
{
    const long n = static_cast<long>(ae - ab);
    const long m = static_cast<long>(be - bb);
    const long most = std::min<long>(n + m, static_cast<long>(kMostEdits));
    const long offset = most + 1;
    std::vector<long> v(static_cast<std::size_t>(2 * offset + 1), 0);
    std::vector<std::vector<long>> trace;
    long found = -1;
    for (long d = 0; d <= most && found < 0; ++d) {
        // The furthest x on each diagonal k in [-d, d] before this step, at [k + d].
        trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
        for (long k = -d; k <= d; k += 2) {
            const std::size_t i = static_cast<std::size_t>(k + offset);
            // Diagonal k is reached either from k + 1 with x unchanged, which adds a line of b, or
            // from k - 1 with x + 1, which removes a line of a. The neighbour with the larger x
            // wins, and a tie goes to the removal. Step 0 reads the untouched zero at offset + 1
            // and so starts at x = 0.
            long x = (k == -d || (k != d && v[i - 1] < v[i + 1])) ? v[i + 1] : v[i - 1] + 1;
            long y = x - k;
            while (x < n && y < m && a[ab + static_cast<std::size_t>(x)] == b[bb + static_cast<std::size_t>(y)]) {
                ++x;
                ++y;
            }
            v[i] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) {
        out.insert(out.end(), static_cast<std::size_t>(n), Edit::Remove);
        out.insert(out.end(), static_cast<std::size_t>(m), Edit::Add);
        return;
    }
    // Back from the end through the saved rows of the search.
    std::vector<Edit> reversed;
    long x = n;
    long y = m;
    for (long d = found; d > 0; --d) {
        const std::vector<long>& row = trace[static_cast<std::size_t>(d)];
        auto at = [&](long diagonal) { return row[static_cast<std::size_t>(diagonal + d)]; };
        const long k = x - y;
        // Repeats the choice of the search on the row saved before step d, so it finds the same
        // predecessor. The two tests must stay alike, or the way back leaves the path that was
        // found.
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const long previousK = down ? k + 1 : k - 1;
        const long previousX = at(previousK);
        const long previousY = previousX - previousK;
        while (x > previousX && y > previousY) {
            reversed.push_back(Edit::Keep);
            --x;
            --y;
        }
        reversed.push_back(down ? Edit::Add : Edit::Remove);
        x = previousX;
        y = previousY;
    }
    // What remains is the run of equal lines that step 0 followed from the start, before the first
    // edit.
    while (x > 0 && y > 0) {
        reversed.push_back(Edit::Keep);
        --x;
        --y;
    }
    out.insert(out.end(), reversed.rbegin(), reversed.rend());
}

std::string Shown(std::string_view line)
{
    std::string text(line);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    return text;
}

}  // namespace

std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& beforeName,
                        const std::string& afterName)
{
    if (before == after) {
        return std::string();
    }
    const Lines a = SplitKeepingEnds(before);
    const Lines b = SplitKeepingEnds(after);
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    // Bounded by what the prefix left over, so no line is counted twice: for two equal lines
    // against one, the prefix takes one and the suffix none.
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    std::vector<Edit> edits(prefix, Edit::Keep);
    Script(a, prefix, a.size() - suffix, b, prefix, b.size() - suffix, edits);
    edits.insert(edits.end(), suffix, Edit::Keep);

    bool lineEndsOnly = false;
    std::string out = "--- " + beforeName + "\n+++ " + afterName + "\n";
    constexpr std::size_t kContext = 3;
    std::size_t e = 0;
    std::size_t ai = 0;
    std::size_t bi = 0;
    while (e < edits.size()) {
        if (edits[e] == Edit::Keep) {
            ++e;
            ++ai;
            ++bi;
            continue;
        }
        // A hunk: from kContext lines before this change to kContext after the last
        // change that is no further than 2 * kContext lines from the one before.
        const std::size_t back = std::min({kContext, ai, bi});
        std::size_t end = e;
        std::size_t keeps = 0;
        // Six unchanged lines between two changes keep them in one hunk; a seventh ends it. Three
        // of those seven then close this hunk, three open the next and one is left out, so the
        // hunks do not overlap.
        for (std::size_t k = e; k < edits.size(); ++k) {
            if (edits[k] != Edit::Keep) {
                end = k + 1;
                keeps = 0;
            } else if (++keeps > 2 * kContext) {
                break;
            }
        }
        std::size_t stop = end;
        for (std::size_t k = 0; k < kContext && stop < edits.size() && edits[stop] == Edit::Keep; ++k) {
            ++stop;
        }
        std::string body;
        std::size_t x = ai - back;
        std::size_t y = bi - back;
        const std::size_t firstA = x;
        const std::size_t firstB = y;
        for (std::size_t k = e - back; k < stop; ++k) {
            switch (edits[k]) {
            case Edit::Keep:
                body += " " + Shown(a[x++]) + "\n";
                ++y;
                break;
            case Edit::Remove:
                body += "-" + Shown(a[x]) + "\n";
                // Shown strips line ends, so "a\r\n" removed while "a\n" stands at b[y] compares
                // equal and turns the note on. Once set, it stays set for the whole diff.
                lineEndsOnly = lineEndsOnly || (y < b.size() && Shown(a[x]) == Shown(b[y]));
                ++x;
                break;
            case Edit::Add:
                body += "+" + Shown(b[y++]) + "\n";
                break;
            }
        }
        // first counts from 0 and the header from 1, except that an empty side keeps first as it
        // is: two lines added to an empty text give "-0,0 +1,2".
        auto range = [](std::size_t first, std::size_t count) {
            return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
        };
        out += "@@ -" + range(firstA, x - firstA) + " +" + range(firstB, y - firstB) + " @@\n" + body;
        ai = x;
        bi = y;
        e = stop;
    }
    // Above the headers, where tools that apply a diff skip what is not theirs.
    if (lineEndsOnly) {
        out.insert(0, "(lines shown removed and added alike differ in their line ends: kovra writes CR LF)\n");
    }
    return out;
}

}  // namespace kovra_tool
