// Saves and opens as a host meets them: the share matrix between two objects and
// between two processes, saves killed part-way, a full disk, failing writes and reads.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/io_faults.h"
#include "platform/text_file.h"
#include "save_subjects.h"
#include "support/file_bytes.h"

#if !defined(_WIN32)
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
    std::remove("calls.result");
    const std::string before = ReadBytes(path);
    ChildProcess helper(KOVRA_SAVE_HELPER, arguments);
    EXPECT_TRUE(helper.Started());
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
                CzoTable* table = holder->AddTableTail("MASTER");
                table->AddRow("File, pump.dwg, Pump, P");
            }
            ASSERT_TRUE(holder->Save());
            EXPECT_EQ(ReadBytes(path), kFixture);
            EXPECT_EQ(AllCallsInProcess(path), row.granted) << "between two objects, after the save";
            EXPECT_EQ(AllCallsInAnotherProcess(path), row.granted) << "between two processes, after the save";
        }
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
    second.Close(false);
    EXPECT_FALSE(TryCall(Call::OpenExclusiveReadOnly, "writers.tbl"));
    EXPECT_FALSE(TryCall(Call::SaveDefault, "writers.tbl"));
    first.Close(false);
    EXPECT_TRUE(TryCall(Call::OpenExclusiveReadOnly, "writers.tbl"));
}

// Copies of both contents of a saver as the saver writes them, and the time one save
// takes here.
struct SavedContents {
    std::string bytes[2];
    std::chrono::microseconds saveTime{};
};

SavedContents SaveBoth(Saver saver)
{
    SavedContents saved;
    for (int which = 0; which < 2; ++which) {
        const std::string path = std::string("reference-") + SaverName(saver) + std::to_string(which) + ".tbl";
        std::remove(path.c_str());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(SaveContent(saver, which, path.c_str()));
        saved.saveTime =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        saved.bytes[which] = ReadBytes(path);
    }
    return saved;
}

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
    EXPECT_EQ(reread.GetComponentCount(), 1);
}

TEST(FailedSaves, AFailingWriteKeepsTheOldFile)
{
    for (Saver saver : {Saver::Default, Saver::Tree, Saver::Held}) {
        for (long long budget : {0LL, 100000LL}) {
            SCOPED_TRACE(std::string(SaverName(saver)) + " failing after " + std::to_string(budget));
            WriteBytes("failing.tbl", kFixture);
            platform::FailWritesAfter(budget);
            ExpectFailedSaveKeeps(saver, ".", "failing.tbl", kFixture);
            platform::FailWritesAfter(-1);
        }
    }
    // The reason reaches the host.
    CKovraDefault registry;
    registry.AddComponent("Pump")->InsertItem("pump.dwg", "", nullptr);
    platform::FailWritesAfter(0);
    EXPECT_FALSE(registry.SaveDefault("failing.tbl"));
    platform::FailWritesAfter(-1);
    EXPECT_EQ(std::string(registry.GetLastErrorText()).rfind("cannot write beside the file: ", 0), 0u)
        << registry.GetLastErrorText();
}

#if !defined(_WIN32)
TEST(FailedSaves, AFullDiskKeepsTheOldFile)
{
    std::filesystem::create_directory("disk");
    if (mount("kovra-test", "disk", "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    struct Unmount {
        ~Unmount() { umount2("disk", MNT_DETACH); }
    } unmount;
    for (Saver saver : {Saver::Default, Saver::Tree, Saver::Held}) {
        SCOPED_TRACE(SaverName(saver));
        WriteBytes("disk/full.tbl", kFixture);
        ExpectFailedSaveKeeps(saver, "disk", "full.tbl", kFixture);
        CzoTableFile held;
        ASSERT_TRUE(held.Open("disk/full.tbl", true, false));
        held.AddTableTail("Large")->AddRows(200000);
        EXPECT_FALSE(held.Save());
        EXPECT_NE(std::string(held.GetLastErrorText()).find("No space left on device"), std::string::npos)
            << held.GetLastErrorText();
    }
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

}  // namespace
}  // namespace kovra::test
