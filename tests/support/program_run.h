#ifndef KOVRA_TESTS_SUPPORT_PROGRAM_RUN_H
#define KOVRA_TESTS_SUPPORT_PROGRAM_RUN_H

// A program run as a process with its standard streams in files, as a user's shell runs
// it: for the tests of the kovra tool. On Windows the program is started directly, with
// UTF-8 arguments handed over wide, since cmd.exe would read them by rules of its own
// and the test program's code page need not be UTF-8.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <sys/wait.h>
#endif

namespace kovra::test {

// One argument as the system's shell (POSIX) or the program's C runtime (Windows: \" is
// a quote inside an argument, and backslashes only count before a quote) reads it back.
inline std::string QuoteArgument(const std::string& arg)
{
#ifdef _WIN32
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
        } else if (c == '"') {
            out.append(backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        out += c;
    }
    out.append(backslashes, '\\');
    return out + "\"";
#else
    std::string out = "'";
    for (char c : arg) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
#endif
}

#ifdef _WIN32
// Starts program with the arguments in the mode of _spawnv: its exit status (_P_WAIT)
// or the process to wait for (_P_NOWAIT).
inline intptr_t SpawnProgram(int mode, const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::wstring> quoted{std::filesystem::u8path(QuoteArgument(program)).wstring()};
    for (const std::string& arg : args) {
        quoted.push_back(std::filesystem::u8path(QuoteArgument(arg)).wstring());
    }
    std::vector<const wchar_t*> argv;
    for (const std::wstring& arg : quoted) {
        argv.push_back(arg.c_str());
    }
    argv.push_back(nullptr);
    // -1 is a start that failed (kovra's own statuses are 0 to 2), which wine now and
    // then gives on a loaded machine: tried again a few times.
    intptr_t started = -1;
    for (int attempt = 0; attempt < 3 && started == -1; ++attempt) {
        started = _wspawnv(mode, std::filesystem::u8path(program).wstring().c_str(), argv.data());
    }
    return started;
}
#endif

// Runs program with the arguments, its standard output and error written to the files
// (null: errors stay on this program's own), its input read from inFile (null: none).
// The exit status; -1 when it did not exit by itself.
inline int RunCapturing(const std::string& program, const std::vector<std::string>& args, const char* outFile,
                        const char* errFile, const char* inFile = nullptr)
{
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef _WIN32
    const int savedIn = _dup(0);
    const int savedOut = _dup(1);
    const int savedErr = _dup(2);
    const int out = _open(outFile, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    const int err =
        errFile ? _open(errFile, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE) : -1;
    const int in = inFile ? _open(inFile, _O_RDONLY | _O_BINARY) : -1;
    _dup2(out, 1);
    _close(out);
    if (err >= 0) {
        _dup2(err, 2);
        _close(err);
    }
    if (in >= 0) {
        _dup2(in, 0);
        _close(in);
    }
    const intptr_t status = SpawnProgram(_P_WAIT, program, args);
    _dup2(savedIn, 0);
    _dup2(savedOut, 1);
    _dup2(savedErr, 2);
    _close(savedIn);
    _close(savedOut);
    _close(savedErr);
    return static_cast<int>(status);
#else
    std::string command = QuoteArgument(program);
    for (const std::string& arg : args) {
        command += " " + QuoteArgument(arg);
    }
    command += " > " + QuoteArgument(outFile);
    if (errFile) {
        command += " 2> " + QuoteArgument(errFile);
    }
    command += " < " + QuoteArgument(inFile ? inFile : "/dev/null");
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
}

}  // namespace kovra::test

#endif
