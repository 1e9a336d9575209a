#ifndef KOVRA_TESTS_SAVES_SAVE_SUBJECTS_H
#define KOVRA_TESTS_SAVES_SAVE_SUBJECTS_H

// What the save tests and their helper program both build: two large contents for
// each way of saving, and the calls of the share matrix.

#include <memory>
#include <string>
#include <vector>

#include "kovra/kovra.h"

namespace kovra::test {

// The three ways a host saves a whole file.
enum class Saver { Default, Tree, Held };
const char* SaverName(Saver saver);
bool SaverOfName(const std::string& name, Saver& saver);

// One of two contents (which is 0 or 1) of about a megabyte, for each saver.
std::unique_ptr<CKovraDefault> MakeRegistry(int which);
std::unique_ptr<CKovraTree> MakeTree(int which);
std::vector<std::unique_ptr<CzoTable>> MakeTables(int which);

// Writes content which to path as the saver would; false when the save fails.
bool SaveContent(Saver saver, int which, const char* path);

// The calls of the share matrix, in its column order.
enum class Call {
    OpenExclusiveReadOnly,
    OpenSharedReadOnly,
    OpenExclusiveReadWrite,
    OpenSharedReadWrite,
    Create,
    OpenDefault,
    SaveDefault,
    CreateTree,
    SaveTree,
};
constexpr int kCallCount = 9;
const char* CallName(Call call);

// Makes the call on path with objects of its own and releases them again; true when it
// was granted (for CreateTree: when the file's tables were read).
bool TryCall(Call call, const char* path);

// Holds path as the first five calls do; the object is open while it lives.
std::unique_ptr<CzoTableFile> Hold(Call call, const char* path);

}  // namespace kovra::test

#endif
