// Saves and opens as a host meets them: the share matrix between two objects and
// between two processes, saves killed part-way, a full disk, failing writes and reads.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/io_faults.h"
#include "platform/text_file.h"
#include "save_subjects.h"
#include "support/file_bytes.h"

#if defined(_WIN32)
#include <share.h>
#include <windows.h>
#else
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace kovra::test {
namespace {

// The temporaries of saves of the file name found in folder.
std::vector<std::string> SaveTemps(const std::string& folder, const std::string& name)
{
    std::vector<std::string> temps;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string found = entry.path().filename().string();
        // rfind with position 0 can match only at the start, so this asks whether the name begins
        // with the target's name and the marker.
        if (found.rfind(name + platform::kSaveTempMarker, 0) == 0) {
            temps.push_back(found);
        }
    }
    return temps;
}

// A table file that every call can read: a table file, a defaults file with one
// component and a library tree with one drawing.
const std::string kFixture = "TABLE MASTER\r\nBEGIN\r\n\tFile, pump.dwg, Pump, P\r\nEND\r\n\r\n";

struct MatrixRow {
    Call holder;
    // Read by position: "010001010" has ones at 1, 5 and 7, so Open(share,ro), OpenDefault and
    // CreateTree are granted and the other six refused.
    const char* granted;  // one 1 (granted) or 0 per call, in the order of Call
};

// Rows: the first holder; columns: the second call.
const MatrixRow kShareMatrix[] = {
    {Call::OpenExclusiveReadOnly, "110001010"},
    {Call::OpenSharedReadOnly, "111111111"},
    {Call::OpenExclusiveReadWrite, "010001010"},
    {Call::OpenSharedReadWrite, "010101010"},
    {Call::Create, "010001010"},
};

// Makes the nine calls in enum order while the caller's holder is open, and returns the answers in
// the form of MatrixRow::granted.
std::string AllCallsInProcess(const std::string& path)
{
    std::string granted;
    for (int call = 0; call < kCallCount; ++call) {
        SCOPED_TRACE(CallName(static_cast<Call>(call)));
        const std::string before = ReadBytes(path);
        const bool ok = TryCall(static_cast<Call>(call), path.c_str());
        granted += ok ? '1' : '0';
        if (!ok) {
            EXPECT_EQ(ReadBytes(path), before) << "a refused call changed the file";
        } else if (ReadBytes(path) != before) {
            // A granted Create or save replaces the content, and later calls need the fixture
            // back: CreateTree, for one, counts as granted only when it finds tables to read.
            WriteBytes(path, before);
        }
    }
    return granted;
}

std::string AllCallsInAnotherProcess(const std::string& path)
{
    std::vector<std::string> arguments{"calls", "calls.result", path};
    for (int call = 0; call < kCallCount; ++call) {
        arguments.push_back(std::to_string(call));
    }
    // Without this, a helper that fails before writing would leave the previous answers to be read
    // as its own. With the file gone, the result is an empty string, which matches no row.
    std::remove("calls.result");
    const std::string before = ReadBytes(path);
    ChildProcess helper(KOVRA_SAVE_HELPER, arguments);
    EXPECT_TRUE(helper.Started());
    // The result file is complete only once the helper has ended, so the wait must come before it
    // is read.
    EXPECT_EQ(helper.Wait(), 0);
    EXPECT_EQ(ReadBytes(path), before);
    return ReadBytes("calls.result");
}

TEST(ShareMatrix, HoldsBetweenTwoObjectsAndTwoProcessesBeforeAndAfterTheHolderSaves)
{
    const std::string path = "matrix.tbl";
    for (const MatrixRow& row : kShareMatrix) {
        SCOPED_TRACE(std::string("holder ") + CallName(row.holder));
        WriteBytes(path, kFixture);
        auto holder = Hold(row.holder, path.c_str());
        ASSERT_NE(holder, nullptr);
        const bool writes = row.holder != Call::OpenExclusiveReadOnly && row.holder != Call::OpenSharedReadOnly;
        // A created file is empty until its holder saves; every other row is asked
        // once before and once after the holder's save.
        if (row.holder != Call::Create) {
            EXPECT_EQ(AllCallsInProcess(path), row.granted) << "between two objects";
            EXPECT_EQ(AllCallsInAnotherProcess(path), row.granted) << "between two processes";
        }
        if (writes) {
            if (row.holder == Call::Create) {
                // Builds the same table as kFixture, so the byte comparison after the save holds
                // for this row too.
                CzoTable* table = holder->AddTableTail("MASTER");
                table->AddRow("File, pump.dwg, Pump, P");
            }
            ASSERT_TRUE(holder->Save());
            // The calls after the save must meet the same content as those before it, otherwise a
            // changed answer could come from the file and not from the hold.
            EXPECT_EQ(ReadBytes(path), kFixture);
            EXPECT_EQ(AllCallsInProcess(path), row.granted) << "between two objects, after the save";
            EXPECT_EQ(AllCallsInAnotherProcess(path), row.granted) << "between two processes, after the save";
        }
        // The hold has to end here, before the next row writes the fixture to the same path.
        holder.reset();
        EXPECT_TRUE(SaveTemps(".", path).empty());
    }
}

TEST(ShareMatrix, TwoSharedWritersKeepDenyingAfterEitherSaves)
{
    // Each writer's hold must stay on the file whichever of them replaced it last.
    WriteBytes("writers.tbl", kFixture);
    CzoTableFile first;
    CzoTableFile second;
    ASSERT_TRUE(first.Open("writers.tbl", false, false));
    ASSERT_TRUE(second.Open("writers.tbl", false, false));
    ASSERT_TRUE(second.Save());
    ASSERT_TRUE(first.Save());
    // With second closed, only first's hold is left to refuse the calls below. Its file was
    // replaced by second's save and then by its own.
    second.Close(false);
    EXPECT_FALSE(TryCall(Call::OpenExclusiveReadOnly, "writers.tbl"));
    EXPECT_FALSE(TryCall(Call::SaveDefault, "writers.tbl"));
    first.Close(false);
    // Granted now that both writers are closed, which shows that the refusals came from a hold and
    // not from the state of the file.
    EXPECT_TRUE(TryCall(Call::OpenExclusiveReadOnly, "writers.tbl"));
}

// Copies of both contents of a saver as the saver writes them, and the time one save
// takes here.
struct SavedContents {
    std::string bytes[2];
    std::chrono::microseconds saveTime{};
};

// Saves each content once to a path of its own and reads it back as the reference for later
// comparisons.
SavedContents SaveBoth(Saver saver)
{
    SavedContents saved;
    for (int which = 0; which < 2; ++which) {
        const std::string path = std::string("reference-") + SaverName(saver) + std::to_string(which) + ".tbl";
        std::remove(path.c_str());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(SaveContent(saver, which, path.c_str()));
        // Overwritten in each pass, so the time kept is that of content 1. It covers building the
        // content as well as saving it.
        saved.saveTime =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        saved.bytes[which] = ReadBytes(path);
    }
    return saved;
}

// Polls up to 30,000 times with a sleep of a millisecond between, so it gives up after 30 seconds
// or somewhat more.
bool WaitForFile(const char* path)
{
    for (int i = 0; i < 30000; ++i) {
        if (platform::FileExists(path)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(KilledSaves, LeaveTheWholeOldOrTheWholeNewContent)
{
#if defined(_WIN32)
    constexpr int kKills = 12;  // each process start takes long under wine
#elif defined(__SANITIZE_ADDRESS__)
    constexpr int kKills = 8;  // the sanitizers make each helper slow to start
#else
    constexpr int kKills = 30;
#endif
#if defined(_WIN32)
    const bool kLinkings[] = {false};
#else
    // A second hard link makes every save rewrite the file in place.
    const bool kLinkings[] = {false, true};
#endif
    for (const bool linked : kLinkings)
    for (Saver saver : {Saver::Default, Saver::Tree, Saver::Held}) {
        SCOPED_TRACE(std::string(SaverName(saver)) + (linked ? ", hard-linked" : ""));
        const SavedContents saved = SaveBoth(saver);
        ASSERT_NE(saved.bytes[0], saved.bytes[1]);
        const std::string target = std::string("killed-") + SaverName(saver) + (linked ? "-linked" : "") + ".tbl";
        const std::string secondName = target + ".second";
        WriteBytes(target, saved.bytes[0]);
#if !defined(_WIN32)
        std::remove(secondName.c_str());
        if (linked) {
            ASSERT_EQ(link(target.c_str(), secondName.c_str()), 0);
        }
#endif
        std::mt19937 random(20261222u + static_cast<unsigned>(saver));
        // Up to two saves long (building included), so kills fall all over a save and between.
        std::uniform_int_distribution<long long> delay(0, 2 * saved.saveTime.count());
        int outcomes[2] = {0, 0};
        int midSave = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            std::remove("ready");
            ChildProcess helper(KOVRA_SAVE_HELPER, {"loop", SaverName(saver), target, "ready"});
            ASSERT_TRUE(helper.Started());
            ASSERT_TRUE(WaitForFile("ready"));
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            helper.Kill();
            midSave += SaveTemps(".", target).empty() ? 0 : 1;
            // An open first puts back what an interrupted rewrite in place kept aside.
            EXPECT_TRUE(CzoTableFile().Open(target.c_str(), false, true));
            const std::string found = ReadBytes(linked ? secondName : target);
            const bool old = found == saved.bytes[0];
            const bool whole = old || found == saved.bytes[1];
            ASSERT_TRUE(whole) << "kill " << kill << " left " << found.size() << " bytes of "
                               << saved.bytes[0].size();
            ++outcomes[old ? 0 : 1];
        }
        std::printf("%s%s: %d kills, %d left the first content, %d the second, %d during a write (%zu bytes, "
                    "one save %lld us)\n",
                    SaverName(saver), linked ? " (hard-linked)" : "", kKills, outcomes[0], outcomes[1], midSave,
                    saved.bytes[0].size(), static_cast<long long>(saved.saveTime.count()));
        // The next save cleans what the killed ones left.
        ASSERT_TRUE(SaveContent(saver, 1, target.c_str()));
        EXPECT_EQ(ReadBytes(linked ? secondName : target), saved.bytes[1]);
        EXPECT_TRUE(SaveTemps(".", target).empty());
    }
}

// Saves content 0 of the saver over path, whose bytes must then still be old.
void ExpectFailedSaveKeeps(Saver saver, const std::string& folder, const std::string& name, const std::string& old)
{
    const std::string path = folder + "/" + name;
    EXPECT_FALSE(SaveContent(saver, 0, path.c_str()));
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(SaveTemps(folder, name).empty());
    CKovraDefault reread;
    EXPECT_TRUE(reread.OpenDefault(path.c_str()));
    // Both callers pass kFixture as old, and its single table reads as one component. Content 0
    // has many more, so a count of 1 also confirms that the old file is the one being read.
    EXPECT_EQ(reread.GetComponentCount(), 1);
}

TEST(FailedSaves, AFailingWriteKeepsTheOldFile)
{
    for (Saver saver : {Saver::Default, Saver::Tree, Saver::Held}) {
        // Budget 0 fails the save from the start. 100000 lets it begin and fails it part-way, as
        // each content holds more than 500,000 characters.
        for (long long budget : {0LL, 100000LL}) {
            SCOPED_TRACE(std::string(SaverName(saver)) + " failing after " + std::to_string(budget));
            WriteBytes("failing.tbl", kFixture);
            platform::FailWritesAfter(budget);
            ExpectFailedSaveKeeps(saver, ".", "failing.tbl", kFixture);
            // The fault applies to the whole process and stays until it is taken away, so it must
            // be cleared before later saves that are expected to succeed.
            platform::FailWritesAfter(-1);
        }
    }
    // The reason reaches the host.
    CKovraDefault registry;
    registry.AddComponent("Pump")->InsertItem("pump.dwg", "", nullptr);
    platform::FailWritesAfter(0);
    EXPECT_FALSE(registry.SaveDefault("failing.tbl"));
    platform::FailWritesAfter(-1);
    // Only the start of the text is compared, since what follows the colon is the reason and may
    // differ between systems.
    EXPECT_EQ(std::string(registry.GetLastErrorText()).rfind("cannot write beside the file: ", 0), 0u)
        << registry.GetLastErrorText();
}

#if !defined(_WIN32)
TEST(FailedSaves, AFullDiskKeepsTheOldFile)
{
    std::filesystem::create_directory("disk");
    // Mounting needs rights that a test run often lacks, so a refusal skips the test. The 256k
    // hold the fixture easily but not the 500,000 characters and more of a content.
    if (mount("kovra-test", "disk", "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    struct Unmount {
        // Runs on every way out of the test, including a failed ASSERT. MNT_DETACH takes the mount
        // out of the tree even if something on it is still in use.
        ~Unmount() { umount2("disk", MNT_DETACH); }
    } unmount;
    for (Saver saver : {Saver::Default, Saver::Tree, Saver::Held}) {
        SCOPED_TRACE(SaverName(saver));
        WriteBytes("disk/full.tbl", kFixture);
        ExpectFailedSaveKeeps(saver, "disk", "full.tbl", kFixture);
        CzoTableFile held;
        ASSERT_TRUE(held.Open("disk/full.tbl", true, false));
        // Makes the list far too large for the disk: two bytes of line end for each of 200,000
        // rows would already be 400,000 bytes against 262,144.
        held.AddTableTail("Large")->AddRows(200000);
        EXPECT_FALSE(held.Save());
        EXPECT_NE(std::string(held.GetLastErrorText()).find("No space left on device"), std::string::npos)
            << held.GetLastErrorText();
    }
    // Read after the last held object is gone, so destroying an object with an unsaved list must
    // not have touched the file either.
    EXPECT_EQ(ReadBytes("disk/full.tbl"), kFixture);
}
#endif

TEST(FailedReads, LeaveTheObjectAsItWas)
{
    const SavedContents large = SaveBoth(Saver::Held);
    WriteBytes("large.tbl", large.bytes[0]);
    for (long long budget : {0LL, 100000LL}) {
        SCOPED_TRACE(budget);
        CzoTableFile file;
        file.AddTableTail("Mine")->AddRow("kept");
        CKovraDefault registry;
        registry.AddComponent("Pump")->InsertItem("pump.dwg", "", nullptr);
        CKovraTree tree;
        const KovraNodeHandle root =
            tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, "Library", "MASTER", nullptr), 0, TREE_LAST);
        const KovraNodeHandle child = tree.Insert(CKovraTreeNode(NODE_TYPE_FILE, "Pump", "pump.dwg", "P"), root,
                                                  TREE_LAST);

        platform::FailReadsAfter(budget);
        EXPECT_FALSE(file.Open("large.tbl", true, false));
        EXPECT_FALSE(registry.OpenDefault("large.tbl"));
        EXPECT_FALSE(tree.CreateTree("large.tbl"));
        platform::FailReadsAfter(-1);
        for (const char* reason : {file.GetLastErrorText(), registry.GetLastErrorText(), tree.GetLastErrorText()}) {
            EXPECT_EQ(std::string(reason).rfind("cannot read the file: ", 0), 0u) << reason;
        }

        EXPECT_FALSE(file.IsOpen());
        ASSERT_EQ(file.GetTableCount(), 1);
        EXPECT_STREQ(file.GetTable(0)->GetField(1, 1), "kept");
        ASSERT_EQ(registry.GetComponentCount(), 1);
        EXPECT_STREQ(registry.GetComponent(0)->GetName(), "Pump");
        EXPECT_EQ(tree.GetRoot(), root);
        EXPECT_EQ(tree.GetFirstChild(root), child);
        EXPECT_STREQ(tree.GetNodeItem(child).GetKey(), "pump.dwg");

        // Read whole, the same calls succeed.
        EXPECT_TRUE(file.Open("large.tbl", true, false));
        EXPECT_EQ(file.GetTableCount(), 11);
        EXPECT_TRUE(registry.OpenDefault("large.tbl"));
        EXPECT_EQ(registry.GetComponentCount(), 10);
        EXPECT_TRUE(tree.CreateTree("large.tbl"));
    }
}

#if defined(_WIN32)
// Another program's hold of a file in a process of its own, as _fsopen gives it.
class ForeignHold {
public:
    ForeignHold(const std::string& path, const char* mode, int flag)
    {
        std::remove("held");
        std::remove("release");
        m_helper = std::make_unique<ChildProcess>(
            KOVRA_SAVE_HELPER, std::vector<std::string>{"hold", path, mode, std::to_string(flag), "held", "release"});
        m_held = m_helper->Started() && WaitForFile("held");
    }
    ~ForeignHold()
    {
        WriteBytes("release", "release");
        m_helper->Wait();
        std::remove("release");
    }
    ForeignHold(const ForeignHold&) = delete;
    ForeignHold& operator=(const ForeignHold&) = delete;
    bool Held() const { return m_held; }

private:
    std::unique_ptr<ChildProcess> m_helper;
    bool m_held = false;
};

// What a save does while another program holds the file: the share flags decide as
// before, and where they let this save write, a hold without delete sharing (which
// stops a replace in one step) no longer stops it.
TEST(SavesBesideOtherPrograms, SucceedWhereverTheShareFlagsLetThemWrite)
{
    struct Case {
        const char* mode;
        int flag;
        bool saves;
    };
    const Case cases[] = {
        {"rt", _SH_DENYNO, true},  {"rt", _SH_DENYWR, false},  {"rt", _SH_DENYRW, false},
        {"rt", _SH_DENYRD, false}, {"r+t", _SH_DENYNO, false}, {"r+t", _SH_DENYWR, false},
    };
    for (Saver saver : {Saver::Default, Saver::Tree, Saver::Held}) {
        const SavedContents saved = SaveBoth(saver);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(SaverName(saver)) + " beside _fsopen(\"" + c.mode + "\", " +
                         std::to_string(c.flag) + ")");
            const std::string path = "foreign.tbl";
            WriteBytes(path, saved.bytes[0]);
            {
                ForeignHold hold(path, c.mode, c.flag);
                ASSERT_TRUE(hold.Held());
                EXPECT_EQ(SaveContent(saver, 1, path.c_str()), c.saves);
            }
            // Read once the hold is gone: some holds deny reading too.
            EXPECT_TRUE(ReadBytes(path) == saved.bytes[c.saves ? 1 : 0]);
            EXPECT_TRUE(SaveTemps(".", path).empty());
        }
    }
}

TEST(SavesBesideOtherPrograms, AFailingRewriteInPlaceLeavesTheOldContentOnceOpened)
{
    const SavedContents saved = SaveBoth(Saver::Default);
    const long long newSize = static_cast<long long>(saved.bytes[1].size());
    const long long oldSize = static_cast<long long>(saved.bytes[0].size());
    // Failing while the temporary is written, while the old copy is, and mid-rewrite
    // (where undoing it fails too, so that the next open puts the old content back).
    for (long long budget : {newSize / 2, newSize + oldSize / 2, newSize + oldSize + newSize / 2}) {
        SCOPED_TRACE(budget);
        const std::string path = "rewrite.tbl";
        WriteBytes(path, saved.bytes[0]);
        std::FILE* held = _fsopen(path.c_str(), "rt", _SH_DENYNO);
        ASSERT_NE(held, nullptr);
        platform::FailWritesAfter(budget);
        EXPECT_FALSE(SaveContent(Saver::Default, 1, path.c_str()));
        platform::FailWritesAfter(-1);
        std::fclose(held);
        const bool cutMidRewrite = budget > newSize + oldSize;
        EXPECT_EQ(ReadBytes(path) == saved.bytes[0], !cutMidRewrite);
        EXPECT_EQ(SaveTemps(".", path).size(), cutMidRewrite ? 2u : 0u);  // the copy and the temporary
        CzoTableFile reopened;
        ASSERT_TRUE(reopened.Open(path.c_str(), false, true)) << reopened.GetLastErrorText();
        reopened.Close(false);
        EXPECT_TRUE(ReadBytes(path) == saved.bytes[0]);
        EXPECT_TRUE(SaveTemps(".", path).empty());
    }
}

// The old copies beside path that a rewrite in place or a rename aside leaves.
int OldCopies(const std::string& path)
{
    int copies = 0;
    for (const std::string& temp : SaveTemps(".", path)) {
        copies += temp.size() > 4 && temp.compare(temp.size() - 4, 4, ".old") == 0 ? 1 : 0;
    }
    return copies;
}

// Kills of a saver that must rewrite in place (beside a plain C runtime open) or rename
// the old file aside first (beside another kovra open, where the system cannot replace
// an open file in one step): once the file is opened again, it holds the whole old or
// the whole new content.
TEST(KilledSaves, BesideOtherHoldsLeaveTheWholeOldOrNewContentOnceOpened)
{
    constexpr int kKills = 40;  // each process start takes long under wine
    const std::string target = "killed-beside.tbl";
    const SavedContents saved = SaveBoth(Saver::Default);
    for (const bool crt : {true, false}) {
        SCOPED_TRACE(crt ? "beside _fsopen(\"rt\", _SH_DENYNO)" : "beside a shared kovra open");
        WriteBytes(target, saved.bytes[0]);
        // The other hold, in this process: the share checks are the same as between two.
        struct Hold {
            std::FILE* stream = nullptr;
            CzoTableFile file;
            ~Hold()
            {
                if (stream) {
                    std::fclose(stream);
                }
            }
        };
        const auto hold = [&] {
            auto held = std::make_unique<Hold>();
            if (crt) {
                held->stream = _fsopen(target.c_str(), "rt", _SH_DENYNO);
            } else {
                held->file.Open(target.c_str(), false, true);
            }
            return held;
        };
        auto held = hold();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(SaveContent(Saver::Default, 1, target.c_str()));
        const auto saveTime =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        std::mt19937 random(20261226u + (crt ? 1u : 0u));
        std::uniform_int_distribution<long long> delay(0, 2 * saveTime.count());
        int outcomes[2] = {0, 0};
        int midSave = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            held = hold();
            std::remove("ready");
            ChildProcess helper(KOVRA_SAVE_HELPER, {"loop", SaverName(Saver::Default), target, "ready"});
            ASSERT_TRUE(helper.Started());
            ASSERT_TRUE(WaitForFile("ready"));
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            helper.Kill();
            // An old file renamed aside stays until its last open lets go.
            held.reset();
            midSave += OldCopies(target);
            CzoTableFile reopened;
            ASSERT_TRUE(reopened.Open(target.c_str(), false, true)) << reopened.GetLastErrorText();
            reopened.Close(false);
            const std::string found = ReadBytes(target);
            const bool old = found == saved.bytes[0];
            ASSERT_TRUE(old || found == saved.bytes[1])
                << "kill " << kill << " left " << found.size() << " bytes of " << saved.bytes[0].size();
            ++outcomes[old ? 0 : 1];
            EXPECT_EQ(OldCopies(target), 0);
        }
        std::printf("%s: %d kills, %d left the first content, %d the second, %d with the old copy beside "
                    "(one save %lld us)\n",
                    crt ? "in place" : "aside", kKills, outcomes[0], outcomes[1], midSave,
                    static_cast<long long>(saveTime.count()));
    }
}

// What an open finds beside a file after a save was killed, as the two ways above
// leave it: the old copy ("<temporary>.old") goes back while its save is unfinished
// (the file missing, or its temporary still there), and is dropped once it finished.
TEST(KilledSaves, AnOpenPutsBackTheOldCopyOfAnUnfinishedSave)
{
    const std::string path = "recovered.tbl";
    const std::string temp = path + platform::kSaveTempMarker + "abc123";
    const std::string partial = "TABLE MASTER\r\nBEGIN\r\n\tFile, pu";
    const std::string newer = "TABLE MASTER\r\nBEGIN\r\nEND\r\n\r\n";
    struct Case {
        const char* what;
        const std::string* file;  // null: missing
        bool tempThere;
        const std::string* expected;
    };
    const Case cases[] = {
        {"killed between the two renames", nullptr, true, &kFixture},
        {"killed while rewriting in place", &partial, true, &kFixture},
        {"killed after its temporary went", &newer, false, &newer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path.c_str());
        if (c.file) {
            WriteBytes(path, *c.file);
        }
        if (c.tempThere) {
            WriteBytes(temp, newer);
        }
        WriteBytes(temp + ".old", kFixture);
        // Each way in: the file's existence test of an open, and a Replace's open.
        CKovraTree tree;
        EXPECT_TRUE(tree.CreateTree(path.c_str()));
        EXPECT_EQ(ReadBytes(path), *c.expected);
        EXPECT_TRUE(SaveTemps(".", path).empty());
        EXPECT_EQ(tree.GetFirstChild(tree.GetRoot()) != 0, c.expected == &kFixture);
    }

    // A copy that its save still holds is left alone.
    WriteBytes(path, partial);
    WriteBytes(temp, newer);
    WriteBytes(temp + ".old", kFixture);
    HANDLE live = CreateFileA((temp + ".old").c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(live, INVALID_HANDLE_VALUE);
    CzoTableFile file;
    EXPECT_TRUE(file.Open(path.c_str(), false, true));
    file.Close(false);
    EXPECT_EQ(ReadBytes(path), partial);
    CloseHandle(live);
    EXPECT_TRUE(file.Open(path.c_str(), false, true));
    file.Close(false);
    EXPECT_EQ(ReadBytes(path), kFixture);
    EXPECT_TRUE(SaveTemps(".", path).empty());
}
#endif

}  // namespace
}  // namespace kovra::test
