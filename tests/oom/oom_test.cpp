// Memory running out inside the library: this program replaces the global operator new
// with one that fails after a given number of allocations, and sweeps that number over
// a few open, edit and save sequences. No exception may leave the library, and each
// object must stay usable afterwards.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "kovra/kovra.h"
#include "kovra/pick_trace.h"

// The replacements below pair operator new with free through malloc on purpose; g++
// sees the pair once inlined and would take it for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

// Allocations left before the next one fails; negative: never fail.
long g_allocationsLeft = -1;
bool g_failed = false;

void* Allocate(std::size_t size)
{
    if (g_allocationsLeft == 0) {
        g_failed = true;
        return nullptr;
    }
    if (g_allocationsLeft > 0) {
        --g_allocationsLeft;
    }
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

void WriteFile(const char* path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// One sequence: what is set up with memory to spare, the steps run with the failing
// allocator, and a check, again with memory to spare, that the objects still work.
struct Sequence {
    const char* name;
    std::function<void()> setUp;
    std::function<void()> steps;
    std::function<void()> checkUsable;
};

// The steps with the allocator failing at the n-th allocation; whether one failed.
bool RunFailingAt(const Sequence& sequence, long n)
{
    sequence.setUp();
    g_failed = false;
    g_allocationsLeft = n;
    bool escaped = false;
    try {
        sequence.steps();
    } catch (...) {
        escaped = true;
    }
    g_allocationsLeft = -1;
    EXPECT_FALSE(escaped) << sequence.name << ": an exception left the library at allocation " << n;
    sequence.checkUsable();
    return g_failed;
}

const char* const kDefaults =
    "TABLE PUMP\r\nBEGIN\r\n\tsmall.dwg, [SIZE] <= 10\r\n\tlarge.dwg, [SIZE] > 10 && [Type] == \"Gear\"\r\n"
    "END\r\n\r\nTABLE VALVE\r\nBEGIN\r\n\tgate.dwg, [Type] == \"Gate\"\r\nEND\r\n\r\n";
const char* const kLibrary =
    "TABLE MASTER\r\nBEGIN\r\n\tCategory, Pumps, Pumps\r\n\tFile, legend.dwg, Legend, L-0\r\nEND\r\n\r\n"
    "TABLE Pumps\r\nBEGIN\r\n\tFile, p101.dwg, Centrifugal pump, P-101\r\n\tCategory, MASTER, Loop\r\nEND\r\n\r\n";

TEST(OutOfMemory, NoExceptionLeavesAndObjectsStayUsable)
{
    WriteFile("oom_defaults.tbl", kDefaults);
    WriteFile("oom_library.tbl", kLibrary);
    WriteFile("oom_table.tbl", kDefaults);

    CzoTableFile* tableFile = nullptr;
    CKovraDefault* defaults = nullptr;
    CKovraTree* tree = nullptr;
    CzoCondition* condition = nullptr;
    CzoTable* table = nullptr;
    CKovraPickTrace* trace = nullptr;
    const std::string longRow = "b, " + std::string(300, 'c');  // made before the sweep
    bool unexplained = false;  // a save failed without a reason

    const Sequence sequences[] = {
        {"table file",
         [&] {
             delete tableFile;
             tableFile = new CzoTableFile;
         },
         [&] {
             if (tableFile->Open("oom_table.tbl", true, false)) {
                 CzoTable* pump = tableFile->GetTable("pump");
                 if (pump) {
                     pump->AddRow("end.dwg, [SIZE] == 3, \"x, y\"");
                     pump->SetField(5, 2, "[A] > 1");
                     pump->Sort(SORT_TEXT | SORT_ASCENDING, 1);
                     delete[] pump->GetRowData(1);
                     pump->SetName("PUMPS");
                 }
                 if (CzoTable* extra = tableFile->AddTableTail("Extra")) {
                     extra->AddRow("a, b");
                 }
                 delete tableFile->RemoveTable("VALVE");
                 tableFile->Save();
             }
             tableFile->Close(false);
         },
         [&] {
             tableFile->Close(false);
             ASSERT_TRUE(tableFile->Open("oom_table.tbl", false, false));
             CzoTable* table = tableFile->AddTableTail("Check");
             ASSERT_NE(table, nullptr);
             table->AddRow("c, d");
             EXPECT_TRUE(tableFile->Save());
             EXPECT_STREQ(tableFile->GetLastErrorText(), "");
             tableFile->Close(false);
             WriteFile("oom_table.tbl", kDefaults);
         }},
        {"defaults registry",
         [&] {
             delete defaults;
             defaults = new CKovraDefault;
         },
         [&] {
             if (defaults->OpenDefault("oom_defaults.tbl")) {
                 if (CKovraComponent* pump = defaults->GetComponent("pump")) {
                     pump->InsertItem("end.dwg", "[SIZE] == 3 || [Type] == \"Screw\"", nullptr);
                     int status = 0;
                     pump->GetFile("SIZE=3, Type=\"Gear\"", &status);
                     pump->DeleteItem(pump->GetItem(0));
                     pump->SetName("PUMPS");
                 }
                 if (CKovraComponent* added = defaults->AddComponent("HEATER")) {
                     added->InsertItem("h.dwg", "[Area] > 100", nullptr);
                 }
                 defaults->DeleteComponent("valve");
                 if (!defaults->SaveDefault("oom_defaults_saved.tbl") && *defaults->GetLastErrorText() == '\0') {
                     unexplained = true;
                 }
             }
         },
         [&] {
             CKovraComponent* check = defaults->AddComponent("CHECK");
             ASSERT_NE(check, nullptr);
             ASSERT_NE(check->InsertItem("c.dwg", "[X] == 1", nullptr), nullptr);
             const int count = defaults->GetComponentCount();
             ASSERT_TRUE(defaults->SaveDefault("oom_defaults_check.tbl"));
             ASSERT_TRUE(defaults->OpenDefault("oom_defaults_check.tbl"));
             EXPECT_EQ(defaults->GetComponentCount(), count);
             int status = -1;
             EXPECT_STREQ(defaults->GetComponent("CHECK")->GetFile("X=1", &status), "c.dwg");
             EXPECT_EQ(status, 0);
         }},
        // Conditions read from a file are parsed by the first member that needs them:
        // one that runs out of memory there fails, and the next gets the right answer.
        {"first reads of a read registry",
         [&] {
             delete defaults;
             defaults = new CKovraDefault;
             ASSERT_TRUE(defaults->OpenDefault("oom_defaults.tbl"));
         },
         [&] {
             CKovraComponent* pump = defaults->GetComponent(0);
             pump->GetFile("SIZE=12, Type=\"Gear\"", nullptr);
             pump->GetParameterCount();
             pump->GetItem(1)->GetCondition().GetTestCondition();
             defaults->GetComponent(1)->IsParameter("type");
         },
         [&] {
             CKovraComponent* pump = defaults->GetComponent("PUMP");
             int status = -1;
             EXPECT_STREQ(pump->GetFile("SIZE=12, Type=\"Gear\"", &status), "large.dwg");
             EXPECT_EQ(status, 0);
             ASSERT_EQ(pump->GetParameterCount(), 2);
             EXPECT_STREQ(pump->GetParameter(0), "SIZE");
             EXPECT_STREQ(pump->GetParameter(1), "Type");
             EXPECT_STREQ(pump->GetItem(1)->GetCondition().GetTestCondition(),
                          "[SIZE] > 10.00 && [Type] == \"Gear\"");
             EXPECT_TRUE(defaults->GetComponent("VALVE")->IsParameter("type"));
         }},
        // A trace that cannot be made is empty; the next one is whole.
        {"pick trace",
         [&] {
             delete defaults;
             defaults = new CKovraDefault;
             ASSERT_TRUE(defaults->OpenDefault("oom_defaults.tbl"));
             ASSERT_NE(defaults->GetComponent("PUMP"), nullptr);  // its name index made
             delete trace;
             trace = new CKovraPickTrace;
         },
         [&] {
             if (!trace->Trace(*defaults->GetComponent(0), "SIZE=12, Tpye=\"Gear\"; x", TRACE_ALL_RULES)) {
                 EXPECT_EQ(trace->GetRuleCount(), 0);
                 EXPECT_EQ(trace->GetPickedRule(), -1);
             }
         },
         [&] {
             ASSERT_TRUE(trace->Trace(*defaults->GetComponent(0), "SIZE=12, Type=\"Gear\"", 0));
             EXPECT_EQ(trace->GetPickedRule(), 1);
             EXPECT_EQ(trace->GetRuleOutcome(0), RULE_FALSE);
             EXPECT_EQ(trace->GetValueCount(), 2);
         }},
        {"library tree",
         [&] {
             delete tree;
             tree = new CKovraTree;
         },
         [&] {
             if (tree->CreateTree("oom_library.tbl")) {
                 const KovraNodeHandle root = tree->GetRoot();
                 const KovraNodeHandle added = tree->Insert(
                     CKovraTreeNode(NODE_TYPE_CATEGORY, "Valves", "k", nullptr), root, TREE_FIRST);
                 tree->Insert(CKovraTreeNode(NODE_TYPE_FILE, "Gate", "gate.dwg", "V-1"), added, TREE_LAST);
                 tree->SetNodeItem(tree->GetFirstChild(added),
                                   CKovraTreeNode(NODE_TYPE_FILE, "Gate valve", "end.dwg", "V-2"));
                 const CKovraTreeNode copy = tree->GetNodeItem(root);
                 tree->Delete(tree->GetLastChild(root));
                 tree->SaveTree("oom_library_saved.tbl");
             }
         },
         [&] {
             KovraNodeHandle root = tree->GetRoot();
             if (root == 0) {
                 root = tree->Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, "root", "MASTER", nullptr), 0, TREE_LAST);
             }
             ASSERT_NE(tree->Insert(CKovraTreeNode(NODE_TYPE_FILE, "C", "c.dwg", "C-1"), root, TREE_LAST), 0u);
             ASSERT_TRUE(tree->SaveTree("oom_library_check.tbl"));
             CKovraTree reread;
             ASSERT_TRUE(reread.CreateTree("oom_library_check.tbl"));
             EXPECT_STREQ(reread.GetNodeItem(reread.GetLastChild(reread.GetRoot())).GetKey(), "c.dwg");
         }},
        // The table's first text chunk is emptied, so that the next long row leaves it
        // for a larger one: a failure there must not leave the arena writing to a
        // chunk it has already freed.
        {"table whose text chunk emptied",
         [&] {
             delete table;
             table = new CzoTable("T");
             table->AddRow(std::string(200, 'a').c_str());
             table->DeleteRow(1);
         },
         [&] {
             table->AddRow(longRow.c_str());
             table->AddRow("d, e, f");
             table->SetField(3, 4, "g");
             table->SetField(1, 6, "h");
             table->AddRow("i, j, k, l");
             table->SetName("Renamed");
             table->Sort(SORT_TEXT | SORT_ASCENDING, 1);
             delete[] table->GetRowData(1);
         },
         [&] {
             const int rows = table->GetRowCount();
             table->AddRow("x, y");
             ASSERT_EQ(table->GetRowCount(), rows + 1);
             EXPECT_STREQ(table->GetField(rows + 1, 2), "y");
         }},
        {"condition",
         [&] {
             delete condition;
             condition = new CzoCondition;
         },
         [&] {
             condition->SetCondition("([Size] > 10 || [Type] == \"Gear\") && [Grade] != BLANK");
             condition->Result("Size=12, Type=\"Screw\", Grade=\"A\"");
             condition->GetTestCondition();
             condition->GetParameter("size");
         },
         [&] {
             condition->SetCondition("[A] == 1");
             EXPECT_EQ(condition->Result("A=1"), 1.0);
             EXPECT_STREQ(condition->GetTestCondition(), "[A] == 1.00");
         }},
    };

    for (const Sequence& sequence : sequences) {
        long n = 0;
        // Every allocation of the sequence fails once; the sweep ends at the first run
        // in which none did. The bound only stops a runaway loop.
        while (RunFailingAt(sequence, n) && n < 100000) {
            ++n;
        }
        EXPECT_FALSE(unexplained) << sequence.name << ": a save failed and gave no reason";
        EXPECT_GT(n, 10) << sequence.name << ": the sweep did not reach the library";
        EXPECT_LT(n, 100000) << sequence.name;
        std::printf("%s: swept %ld allocation failures\n", sequence.name, n);
    }
    delete tableFile;
    delete defaults;
    delete tree;
    delete condition;
    delete table;
    delete trace;
}

}  // namespace
