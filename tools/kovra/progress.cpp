/*
 * Rewrites one status line on standard error while a scope object lives. Scopes form a stack
 * through a global pointer, and reports go to the innermost one, thinned first by a call count and
 * then by time.
 */
#include "progress.h"

#include <cstdio>

#include "terminal.h"

namespace kovra_tool {

namespace {

ProgressScope* g_active = nullptr;

// The clock is asked once every this many calls.
constexpr std::size_t kCallsPerLook = 1024;

}  // namespace

ProgressScope::ProgressScope(std::string shown)
    : m_shown(std::move(shown)), m_start(std::chrono::steady_clock::now()), m_lastShown(m_start),
      m_terminal(IsTerminal(stderr)), m_outer(g_active)
{
    g_active = this;
}

ProgressScope::~ProgressScope()
{
    if (m_shownOnce) {
        std::fprintf(stderr, "\r%*s\r", 79, "");
        std::fflush(stderr);
    }
    // Putting the outer scope back is right only if scopes end in the reverse order of their
    // start.
    g_active = m_outer;
}

void ReportProgress(const char* phase, std::size_t done, std::size_t total)
{
    static std::size_t calls = 0;
    ProgressScope* scope = g_active;
    // Calls count only while a scope is active on a terminal; 1023 of 1024 return without reading
    // the clock.
    if (!scope || !scope->m_terminal || ++calls % kCallsPerLook != 0) {
        return;
    }
    using namespace std::chrono;
    const steady_clock::time_point now = steady_clock::now();
    if (now - scope->m_start < seconds(1) || now - scope->m_lastShown < milliseconds(200)) {
        return;
    }
    scope->m_lastShown = now;
    scope->m_shownOnce = true;
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    std::fprintf(stderr, "\rkovra: %s: %s %d%%   ", scope->m_shown.c_str(), phase, percent);
    std::fflush(stderr);
}

}  // namespace kovra_tool
