// Separate objects used from separate threads at the same time give what they give on
// one thread. Run under the thread sanitizer (the tsan preset) this also shows that
// they share no unguarded state.
#include "kovra/kovra.h"
#include "kovra/zo.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;

const char* Text(const char* text)
{
    return text ? text : "(null)";
}

// One file every thread reads at the same time, without denying the others.
void WriteSharedLibrary(const char* path)
{
    CzoTableFile file;
    ASSERT_TRUE(file.Create(path));
    CzoTable* master = file.AddTableTail("MASTER");
    master->AddRow("Category, PUMPS, Pumps");
    master->AddRow("File, legend.dwg, Legend");
    CzoTable* pumps = file.AddTableTail("PUMPS");
    pumps->AddRow("File, pump-gear.dwg, Gear pump, P-GEAR");
    pumps->AddRow("File, pump-large.dwg, Large pump, P-CENT");
    file.Close(true);
}

void Append(std::string& log, const char* label, const char* text)
{
    log += label;
    log += '=';
    log += Text(text);
    log += '\n';
}

// Tables, conditions, a registry and a tree of this thread's own, saved to and read
// back from files of its own; the shared library tree read alongside. The log of what
// each step gave is what the threads compare.
std::string Work(const std::string& own, const char* shared, CKovraTree& tree, std::vector<KovraNodeHandle>& handles)
{
    std::string log;

    CzoTableFile tables;
    if (!tables.Create((own + ".tbl").c_str()))
        return "cannot create " + own + ".tbl";
    CzoTable* table = tables.AddTableTail("RATES");
    for (int row = 0; row < 50; ++row)
        table->AddRow(("item " + std::to_string(50 - row) + ", " + std::to_string(row * 7 % 13)).c_str());
    table->Sort(SORT_ASCENDING | SORT_NUMBER, 2);
    tables.Close(true);
    CzoTableFile reread;
    log += reread.Open((own + ".tbl").c_str(), true, false) ? "open\n" : "no open\n";
    if (CzoTable* back = reread.GetTable("rates")) {
        Append(log, "first", back->GetField(1, 1));
        Append(log, "last", back->GetField(back->GetRowCount(), 2));
    }

    CzoCondition condition("([Flow] > 100 && [Type] == \"Centrifugal\") || [Size] >= 2");
    log += std::to_string(condition.Result("Type=\"Centrifugal\", Flow=250")) + '\n';
    log += std::to_string(condition.Result("Size=1")) + '\n';
    Append(log, "rendered", condition.GetTestCondition());

    CKovraDefault registry;
    CKovraComponent* pump = registry.AddComponent("PUMP");
    pump->InsertItem("pump-large.dwg", "[Flow] > 100", nullptr);
    pump->InsertItem("pump-small.dwg", "[Flow] <= 100", nullptr);
    log += registry.SaveDefault((own + ".defaults").c_str()) ? "saved\n" : "not saved\n";
    CKovraDefault reopened;
    log += reopened.OpenDefault((own + ".defaults").c_str()) ? "opened\n" : "not opened\n";
    if (CKovraComponent* back = reopened.GetComponent("pump")) {
        int status = -1;
        Append(log, "pick", back->GetFile("Flow=40", &status));
        log += std::to_string(status) + '\n';
    }

    tree.CreateTree(shared);
    const KovraNodeHandle chosen =
        tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, "Chosen", "CHOSEN", nullptr), tree.GetRoot(), TREE_LAST);
    handles.push_back(chosen);
    for (int i = 0; i < 100; ++i)
        handles.push_back(tree.Insert(CKovraTreeNode(NODE_TYPE_FILE, "n", "n.dwg", "E"), chosen, TREE_LAST));
    log += tree.SaveTree((own + ".library").c_str()) ? "tree saved\n" : "tree not saved\n";
    CKovraTree back;
    back.CreateTree((own + ".library").c_str());
    for (KovraNodeHandle node = back.GetFirstChild(back.GetRoot()); node; node = back.GetNextSibling(node))
        Append(log, "node", back.GetNodeItem(node).GetKey());
    return log;
}

TEST(SeparateObjects, InSeparateThreadsGiveWhatOneThreadGives)
{
    const char* shared = "shared.library";
    WriteSharedLibrary(shared);
    CKovraTree referenceTree;
    std::vector<KovraNodeHandle> referenceHandles;
    const std::string expected = Work("reference", shared, referenceTree, referenceHandles);
    ASSERT_NE(expected.find("tree saved"), std::string::npos) << expected;

    std::vector<std::string> logs(kThreads);
    std::vector<CKovraTree> trees(kThreads);
    std::vector<std::vector<KovraNodeHandle>> handles(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { logs[t] = Work("thread" + std::to_string(t), shared, trees[t], handles[t]); });
    for (std::thread& thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(logs[t], expected) << "thread " << t;
    // Handles made at the same time in different trees still name no node of another tree.
    for (int t = 0; t < kThreads; ++t) {
        const CKovraTree& other = trees[(t + 1) % kThreads];
        for (KovraNodeHandle handle : handles[t])
            ASSERT_EQ(other.GetNodeItem(handle).GetNodeType(), NODE_TYPE_NONE) << "thread " << t;
    }
}

}  // namespace
