// The other process of the save tests.
//
//   save_helper calls <result file> <path> <call number>...
//       makes each call of the share matrix on path in turn, restoring the file's
//       bytes after a granted call changed them, and writes one 1 (granted) or 0 per
//       call to the result file.
//   save_helper loop <saver> <path> <ready file>
//       builds both contents of the saver, creates the ready file and then saves the
//       contents to path alternately, second first, until it is killed.
//   save_helper hold <path> <mode> <share flag> <ready file> <release file>
//       (Windows) holds path as _fsopen(path, mode, flag) does, as another program
//       would, creates the ready file and lets go once the release file exists.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "save_subjects.h"
#include "support/file_bytes.h"

#if defined(_WIN32)
#include <share.h>
#include <windows.h>
#endif

namespace {

using namespace kovra::test;

int Calls(int argc, char** argv)
{
    const char* path = argv[3];
    const std::string fixture = ReadBytes(path);
    std::string results;
    for (int i = 4; i < argc; ++i) {
        results += TryCall(static_cast<Call>(std::atoi(argv[i])), path) ? '1' : '0';
        if (ReadBytes(path) != fixture) {
            WriteBytes(path, fixture);
        }
    }
    WriteBytes(argv[2], results);
    return 0;
}

void SignalReady(const char* path)
{
    WriteBytes(path, "ready");
}

int Loop(Saver saver, const char* path, const char* ready)
{
    switch (saver) {
    case Saver::Default: {
        std::unique_ptr<CKovraDefault> contents[] = {MakeRegistry(0), MakeRegistry(1)};
        SignalReady(ready);
        for (int i = 1;; i ^= 1) {
            contents[i]->SaveDefault(path);
        }
    }
    case Saver::Tree: {
        std::unique_ptr<CKovraTree> contents[] = {MakeTree(0), MakeTree(1)};
        SignalReady(ready);
        for (int i = 1;; i ^= 1) {
            contents[i]->SaveTree(path);
        }
    }
    case Saver::Held: {
        // One open file, its list switched between the two contents.
        CzoTableFile file;
        if (!file.Open(path, true, false)) {
            return 1;
        }
        std::vector<std::unique_ptr<CzoTable>> contents[] = {MakeTables(0), MakeTables(1)};
        while (file.GetTableCount() > 0) {
            file.DeleteTable(file.GetTable(0)->GetName());
        }
        SignalReady(ready);
        for (int i = 1;; i ^= 1) {
            std::vector<CzoTable*> lent;
            for (auto& table : contents[i]) {
                lent.push_back(table.get());
                file.AddTableTail(table.release());
            }
            file.Save();
            for (std::size_t t = 0; t < lent.size(); ++t) {
                contents[i][t].reset(file.RemoveTable(lent[t]->GetName()));
            }
        }
    }
    }
    return 1;
}

#if defined(_WIN32)
int Hold(const char* path, const char* mode, int flag, const char* ready, const char* release)
{
    std::FILE* held = _fsopen(path, mode, flag);
    if (!held) {
        return 1;
    }
    SignalReady(ready);
    while (GetFileAttributesA(release) == INVALID_FILE_ATTRIBUTES) {
        Sleep(1);
    }
    std::fclose(held);
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    Saver saver{};
    if (command == "calls" && argc >= 4) {
        return Calls(argc, argv);
    }
    if (command == "loop" && argc == 5 && SaverOfName(argv[2], saver)) {
        return Loop(saver, argv[3], argv[4]);
    }
#if defined(_WIN32)
    if (command == "hold" && argc == 7) {
        return Hold(argv[2], argv[3], std::atoi(argv[4]), argv[5], argv[6]);
    }
#endif
    std::fprintf(stderr, "usage: save_helper calls <result> <path> <call>... | loop <saver> <path> <ready>\n");
    return 2;
}
