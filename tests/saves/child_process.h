#ifndef KOVRA_TESTS_SAVES_CHILD_PROCESS_H
#define KOVRA_TESTS_SAVES_CHILD_PROCESS_H

// A program started as a real process of its own, which the test can wait for or kill.

#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace kovra::test {

class ChildProcess {
public:
    // Starts program with the arguments; Started() tells whether that worked.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all{program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
#if defined(_WIN32)
        m_process = _spawnv(_P_NOWAIT, program.c_str(), argv.data());
#else
        if (posix_spawn(&m_process, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            m_process = -1;
        }
#endif
    }
    ~ChildProcess()
    {
        if (Started() && !m_done) {
            Kill();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_process != -1; }

    // The exit status once the process has ended; -1 when it was killed or not started.
    int Wait()
    {
        if (!Started() || m_done) {
            return -1;
        }
        m_done = true;
#if defined(_WIN32)
        int status = -1;
        return _cwait(&status, m_process, 0) == -1 ? -1 : status;
#else
        int status = 0;
        while (waitpid(m_process, &status, 0) < 0) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    }

    // Ends the process at once, wherever it is, and waits for it to be gone.
    void Kill()
    {
        if (!Started() || m_done) {
            return;
        }
#if defined(_WIN32)
        TerminateProcess(reinterpret_cast<HANDLE>(m_process), 9);
#else
        kill(m_process, SIGKILL);
#endif
        Wait();
    }

private:
#if defined(_WIN32)
    intptr_t m_process = -1;
#else
    pid_t m_process = -1;
#endif
    bool m_done = false;
};

}  // namespace kovra::test

#endif
