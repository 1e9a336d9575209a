#ifndef KOVRA_TOOL_PROGRESS_H
#define KOVRA_TOOL_PROGRESS_H

// Progress on standard error for a file that takes more than a second, and only when
// standard error is a terminal: a line rewritten in place and cleared at the end.

#include <chrono>
#include <cstddef>
#include <string>

namespace kovra_tool {

class ProgressScope {
public:
    // Progress reported while this object lives is shown for the named file.
    explicit ProgressScope(std::string shown);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    friend void ReportProgress(const char* phase, std::size_t done, std::size_t total);
    std::string m_shown;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
    bool m_terminal = false;
    bool m_shownOnce = false;
    ProgressScope* m_outer = nullptr;
};

// How far a phase ("reading", "checking") has come; cheap to call often.
void ReportProgress(const char* phase, std::size_t done, std::size_t total);

}  // namespace kovra_tool

#endif
