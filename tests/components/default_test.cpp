/*
 * Tests the component registry from two sides: reading and writing its table file, and looking
 * components up by name in memory. A registry holds components in order, a component holds rules
 * in order, and a pick returns the first rule whose condition holds, so most checks compare whole
 * ordered lists. The helpers copy names and rules into plain strings, with a marker for null, and
 * the tests compare those copies or the raw bytes of a saved file. Each test makes its own
 * registry; files under relative names are created in the working directory, while reference files
 * come from the data directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/kovra.h"
#include "support/file_bytes.h"

namespace {

using kovra::test::ReadBytes;
using kovra::test::WriteBytes;

const std::string kDataDir = KOVRA_TEST_DATA_DIR;
// Built from kDataDir and so must stay below it: objects at namespace scope in one source file are
// initialised in the order they are defined.
const std::string kReadFile = kDataDir + "/defaults_read.tbl";

// A copy of one rule's visible state, held in strings of its own so that a snapshot does not
// depend on pointers into the component.
struct Rule {
    std::string file;  // "<null>" for an absent file name
    // Also "<null>" when the text is absent, while an empty condition stays "". The two behave
    // alike in a pick but are told apart here, because a file can only give back the empty one.
    std::string condition;
    int data;
};

// Takes the snapshot in pick order, so comparing two of them also checks the order of the rules.
std::vector<Rule> Rules(const CKovraComponent& component)
{
    std::vector<Rule> rules;
    for (int i = 0; i < component.GetItemCount(); ++i) {
        CKovraComponentItem* rule = component.GetItem(i);
        const char* file = rule->GetFile();
        // The first GetCondition gives the rule's condition object, the second that object's text,
        // which may be null.
        const char* condition = rule->GetCondition().GetCondition();
        rules.push_back({file ? file : "<null>", condition ? condition : "<null>", rule->GetData()});
    }
    return rules;
}

// Returns void because the ASSERT macros of GoogleTest need it. A failed size check leaves only
// this helper, and the calling test goes on.
void ExpectRules(const CKovraComponent& component, const std::vector<Rule>& expected)
{
    const std::vector<Rule> actual = Rules(component);
    // Must come before the loop, which indexes expected by the size of actual.
    ASSERT_EQ(actual.size(), expected.size()) << component.GetName();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].file, expected[i].file) << "rule " << i;
        EXPECT_EQ(actual[i].condition, expected[i].condition) << "rule " << i;
        EXPECT_EQ(actual[i].data, expected[i].data) << "rule " << i;
    }
}

// Lists names in registry order. A component without a name shows as "<null>", since streaming or
// copying a null pointer into a string is not allowed.
std::vector<std::string> Names(const CKovraDefault& registry)
{
    std::vector<std::string> names;
    for (int i = 0; i < registry.GetComponentCount(); ++i) {
        const char* name = registry.GetComponent(i)->GetName();
        names.emplace_back(name ? name : "<null>");
    }
    return names;
}

using Texts = std::vector<std::string>;

// Everything the file can and cannot hold: the golden file defaults_saved.tbl.
void BuildPlant(CKovraDefault& registry)
{
    CKovraComponent* pump = registry.AddComponent("PUMP");
    // The data value 7 has no place in the file, so the round trip expects 0 for this rule.
    pump->InsertItem("pump_small.dwg", "[SIZE] <= 10", nullptr)->SetData(7);
    pump->InsertItem("pump_large.dwg", nullptr, nullptr);
    // Has neither text. It is written as a row with two empty fields, which reading skips, so it
    // does not survive a round trip.
    pump->InsertItem(nullptr, nullptr, nullptr);
    CKovraComponent* valve = registry.AddComponent("VALVE");
    valve->InsertItem(nullptr, "[TYPE] == \"Gate\"", nullptr);
    // The comma in the file name must not split the row: the round trip expects the whole name
    // back as one field.
    valve->InsertItem("valve, special.dwg", "[TYPE] == \"Ball\" && [SIZE] > 2", nullptr);
    // An empty name leaves the component with none, so neither it nor its rule comes back from the
    // saved file.
    registry.AddComponent("")->InsertItem("unnamed.dwg", "", nullptr);
    registry.AddComponent("TANK");
    // AddComponent would refuse "pump" beside "PUMP", so the duplicate has to be made by a rename.
    // Saving leaves this second one out.
    registry.AddComponent("Spare")->SetName("pump");
}

}  // namespace

TEST(DefaultFile, OpenReadsTablesAsComponentsAndRowsAsRules)
{
    CKovraDefault registry;
    // Present only to show that a successful open replaces what the registry held instead of
    // adding to it.
    registry.AddComponent("Old");
    ASSERT_TRUE(registry.OpenDefault(kReadFile.c_str()));
    EXPECT_EQ(registry.GetFile(), kReadFile);
    EXPECT_EQ(Names(registry), (Texts{"PUMP", "Valve"}));
    CKovraComponent* pump = registry.GetComponent("pump");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump, registry.GetComponent(0));
    // Both-empty rows are skipped; a missing second field is an empty condition; a third is ignored.
    ExpectRules(*pump, {
                           {"pump_small.dwg", "[SIZE] <= 10", 0},
                           {"<null>", "[SIZE] > 100", 0},
                           {"pump_default.dwg", "", 0},
                           {"pump_x.dwg", "[SIZE] == 50", 0},
                       });
    EXPECT_EQ(pump->GetParameterCount(), 1);
    EXPECT_TRUE(pump->IsParameter("size"));
    int status = -1;
    // The first rule in order wins: 50 fails "<= 10" and "> 100", then the empty condition holds,
    // so pump_default.dwg is picked and the later "[SIZE] == 50" is never reached.
    EXPECT_STREQ(pump->GetFile("SIZE=50", &status), "pump_default.dwg");
    EXPECT_EQ(status, 0);
    // 200 satisfies the second rule, which has no file. Null with status 0 therefore means that a
    // rule was picked, and only the status tells this from no pick at all.
    EXPECT_EQ(pump->GetFile("SIZE=200", &status), nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(registry.GetComponent("VALVE")->GetItemCount(), 0);
    EXPECT_FALSE(registry.IsComponent("Old"));
}

// Rules read from a file are edited, inserted among and deleted like any other; the
// pointers a host holds to the rest stay valid through all of it (the asan build also
// checks that nothing is freed twice or left behind).
TEST(DefaultFile, RulesReadFromAFileTakeEveryEdit)
{
    CKovraDefault registry;
    ASSERT_TRUE(registry.OpenDefault(kReadFile.c_str()));
    CKovraComponent* pump = registry.GetComponent("PUMP");
    ASSERT_NE(pump, nullptr);
    CKovraComponentItem* small = pump->GetItem(0);
    CKovraComponentItem* large = pump->GetItem(1);
    CKovraComponentItem* fallback = pump->GetItem(2);
    CKovraComponentItem* fifty = pump->GetItem(3);

    small->SetFile("pump_small_and_much_longer_than_before.dwg");
    small->SetFile("ps.dwg");  // now into the copy it owns
    // This rule has no file, so the call passes null, and the file must stay absent.
    large->SetFile(large->GetFile());
    // The argument is the pointer the rule itself handed out, so the text has to outlast any
    // release of the old storage during the call.
    fallback->SetFile(fallback->GetFile());  // its own text, read from the file
    // An empty file name counts as none: the list below expects "<null>".
    fifty->SetFile("");
    fifty->SetCondition("[SIZE] == 60");
    fifty->SetData(3);
    // ITEM_FIRST puts the rule at the front, a rule pointer puts the new one right after that
    // rule, and nullptr appends.
    CKovraComponentItem* first = pump->InsertItem("first.dwg", "[SIZE] == 1", ITEM_FIRST);
    CKovraComponentItem* between = pump->InsertItem("between.dwg", "[SIZE] == 20", small);
    ExpectRules(*pump, {
                           {"first.dwg", "[SIZE] == 1", 0},
                           {"ps.dwg", "[SIZE] <= 10", 0},
                           {"between.dwg", "[SIZE] == 20", 0},
                           {"<null>", "[SIZE] > 100", 0},
                           {"pump_default.dwg", "", 0},
                           {"<null>", "[SIZE] == 60", 3},
                       });

    // Takes out rules from the middle, the front and between two survivors, mixing one inserted
    // here with two read from the file.
    pump->DeleteItem(large);
    pump->DeleteItem(first);
    pump->DeleteItem(fallback);
    ExpectRules(*pump, {
                           {"ps.dwg", "[SIZE] <= 10", 0},
                           {"between.dwg", "[SIZE] == 20", 0},
                           {"<null>", "[SIZE] == 60", 3},
                       });
    EXPECT_EQ(pump->GetItem(0), small);
    EXPECT_EQ(pump->GetItem(1), between);
    EXPECT_EQ(pump->GetItem(2), fifty);
    int status = -1;
    // 20 fails "<= 10" and matches the inserted rule, so the pick follows the edited order.
    EXPECT_STREQ(pump->GetFile("SIZE=20", &status), "between.dwg");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pump->GetItemByResult("SIZE=60"), fifty);

    pump->DeleteAllItems();
    EXPECT_EQ(pump->GetItemCount(), 0);
    // Parameters come from the conditions of the rules, so none are left once the rules are gone.
    EXPECT_EQ(pump->GetParameterCount(), 0);
    pump->InsertItem("again.dwg", "[SIZE] > 0", nullptr);
    EXPECT_STREQ(pump->GetFile("SIZE=5", &status), "again.dwg");

    // A registry read over one whose rules were read, and a component deleted whole.
    ASSERT_TRUE(registry.OpenDefault(kReadFile.c_str()));
    // Looked up afresh because the open replaced the components. The fourth rule is the file's own
    // again, without the edits made above.
    EXPECT_STREQ(registry.GetComponent("PUMP")->GetItem(3)->GetFile(), "pump_x.dwg");
    registry.DeleteComponent("PUMP");
    EXPECT_EQ(Names(registry), (Texts{"Valve"}));
}

// A rule read from a file keeps its condition's text beside its state; a text that
// does not fit there moves the state, after which the parse and picks still follow
// every text set, and deleting the rule frees each block once.
TEST(DefaultFile, RulesReadFromAFileTakeConditionsOfAnyLengthAfterTheirParse)
{
    CKovraDefault registry;
    ASSERT_TRUE(registry.OpenDefault(kReadFile.c_str()));
    CKovraComponent* pump = registry.GetComponent("PUMP");
    ASSERT_NE(pump, nullptr);
    CKovraComponentItem* small = pump->GetItem(0);
    CKovraComponentItem* large = pump->GetItem(1);
    EXPECT_EQ(pump->GetItemByResult("SIZE=500"), large);  // the first rule's condition parsed
    // Taken before any edit and used through all of them; the address check after the loop shows
    // that the rule keeps the same condition object.
    CzoCondition& condition = small->GetCondition();

    // Long enough that the condition text cannot fit in the room the original short one had.
    const std::string name(300, 'W');
    const std::string longer = "[SIZE] == 7 || [" + name + "] == 1";
    // The first alternative holds with 7, and the second is false with 0, but its parameter still
    // has to be given.
    const std::string longerHolds = "SIZE=7, " + name + "=0";  // every parameter needs a value
    const struct {
        const char* text;
        const char* values;  // values it holds for, the rules after it too
    } steps[] = {
        {longer.c_str(), longerHolds.c_str()},
        {"[SIZE] == 8", "SIZE=8"},  // into the moved state's room
        {"[SIZE] == 9 && [SIZE] < 1000 && [SIZE] > 0 && [SIZE] != 3 && [SIZE] != 4 && [SIZE] != 5", "SIZE=9"},
        {nullptr, "SIZE=-1"},  // no text holds for any values
        {"", "SIZE=-1"},
    };
    // The steps run on one rule and depend on their order: the long text comes first to move the
    // state, and the shorter ones then reuse what it left.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text ? step.text : "<null>");
        small->SetCondition(step.text);
        if (step.text) {
            EXPECT_STREQ(condition.GetCondition(), step.text);
            // Passes the object its own text, which must be read before it is overwritten or
            // released.
            condition.SetCondition(condition.GetCondition());  // its own text
            EXPECT_STREQ(condition.GetCondition(), step.text);
        } else {
            EXPECT_EQ(condition.GetCondition(), nullptr);
        }
        // Checks the pick through the component, then the condition's own result, so a parse kept
        // from the previous text would show in either.
        EXPECT_EQ(pump->GetItemByResult(step.values), small);
        EXPECT_EQ(condition.Result(step.values), 1.0);
        // 500 fails each real condition in the list, so the pick falls to "[SIZE] > 100". With a
        // null or empty text the first rule holds for anything and takes the pick itself.
        EXPECT_EQ(pump->GetItemByResult("SIZE=500"), step.text && *step.text ? large : small);
    }
    EXPECT_EQ(&small->GetCondition(), &condition);
    small->SetCondition(longer.c_str());
    // Parameters are numbered as they appear in the text: SIZE is 0 and the long name is 1.
    EXPECT_EQ(condition.GetParameterCount(), 2);
    EXPECT_STREQ(condition.GetParameter(1), name.c_str());
    EXPECT_STREQ(large->GetCondition().GetCondition(), "[SIZE] > 100");  // its neighbour's text
    pump->DeleteItem(small);
    EXPECT_EQ(pump->GetItemCount(), 3);
    EXPECT_EQ(pump->GetItemByResult("SIZE=500"), large);
}

// A table of a few thousand rules is read in several blocks; rules of each can be
// deleted and the rest keep their places and texts.
TEST(DefaultFile, ALongTableReadsWhole)
{
    const int count = 2500;
    std::string text = "TABLE LONG\r\nBEGIN\r\n";
    for (int i = 0; i < count; ++i) {
        text += "\tfile" + std::to_string(i) + ".dwg, [N] == " + std::to_string(i) + "\r\n";
    }
    text += "END\r\n";
    WriteBytes("defaults_long.tbl", text);
    CKovraDefault registry;
    ASSERT_TRUE(registry.OpenDefault("defaults_long.tbl"));
    CKovraComponent* component = registry.GetComponent("LONG");
    ASSERT_EQ(component->GetItemCount(), count);
    // Runs from the highest index down, so no deletion shifts a row still to be deleted, and each
    // number is also the number in the file name.
    for (const int doomed : {count - 1, 1500, 1024, 1023, 0}) {
        component->DeleteItem(component->GetItem(doomed));
    }
    ASSERT_EQ(component->GetItemCount(), count - 5);
    EXPECT_STREQ(component->GetItem(0)->GetFile(), "file1.dwg");
    // Rows 0, 1023 and 1024 are gone from before this place, so index 1022 holds file 1022 + 3 =
    // 1025.
    EXPECT_STREQ(component->GetItem(1022)->GetFile(), "file1025.dwg");
    // The last index is 2495 - 1 = 2494. Four deleted rows lie before it, which gives file 2498;
    // row 2499 itself was deleted.
    EXPECT_STREQ(component->GetItem(count - 6)->GetFile(), "file2498.dwg");
    EXPECT_STREQ(component->GetFile("N=2000", nullptr), "file2000.dwg");
    EXPECT_EQ(component->GetFile("N=1500", nullptr), nullptr);
    // All the conditions name the same parameter, which is counted once.
    EXPECT_EQ(component->GetParameterCount(), 1);
}

TEST(DefaultFile, OpenThatFailsChangesNothing)
{
    CKovraDefault registry;
    ASSERT_TRUE(registry.OpenDefault(kReadFile.c_str()));
    registry.AddComponent("Extra");
    // No test here creates this name, and the check relies on it being absent from the working
    // directory.
    EXPECT_FALSE(registry.OpenDefault("missing.tbl"));
    EXPECT_FALSE(registry.OpenDefault(nullptr));
    EXPECT_EQ(Names(registry), (Texts{"PUMP", "Valve", "Extra"}));
    EXPECT_EQ(registry.GetFile(), kReadFile);
}

TEST(DefaultFile, OpenOfAnEmptyFileEmptiesTheRegistry)
{
    WriteBytes("empty.tbl", "");
    CKovraDefault registry;
    EXPECT_EQ(registry.GetFile(), nullptr);
    registry.AddComponent("PUMP");
    // A file without tables is a valid, empty registry and not a failure, so the old components go
    // and the file name is taken over.
    EXPECT_TRUE(registry.OpenDefault("empty.tbl"));
    EXPECT_EQ(registry.GetComponentCount(), 0);
    EXPECT_FALSE(registry.IsComponent("PUMP"));
    EXPECT_STREQ(registry.GetFile(), "empty.tbl");
}

TEST(DefaultFile, OpenTheRegistrysOwnFileName)
{
    CKovraDefault registry;
    ASSERT_TRUE(registry.OpenDefault(kReadFile.c_str()));
    // The argument is the registry's own file name, which the open also replaces, so the text must
    // stay readable until the open is done with it.
    ASSERT_TRUE(registry.OpenDefault(registry.GetFile()));
    EXPECT_EQ(registry.GetFile(), kReadFile);
    EXPECT_EQ(registry.GetComponentCount(), 2);
}

TEST(DefaultFile, OpenReadsAFileAnotherWriterHolds)
{
    WriteBytes("held.tbl", ReadBytes(kReadFile));
    CzoTableFile holder;
    ASSERT_TRUE(holder.Open("held.tbl", true, false));  // denies other writers, may write itself
    CKovraDefault registry;
    EXPECT_TRUE(registry.OpenDefault("held.tbl"));
    EXPECT_EQ(Names(registry), (Texts{"PUMP", "Valve"}));
}

TEST(DefaultFile, SaveWritesTheExactLayoutLeavingOutWhatTheFileCannotHold)
{
    CKovraDefault registry;
    BuildPlant(registry);
    ASSERT_TRUE(registry.SaveDefault("saved.tbl"));
    EXPECT_STREQ(registry.GetFile(), "saved.tbl");
    // Compared as raw bytes, so line ends, spacing and quotes all count.
    EXPECT_EQ(ReadBytes("saved.tbl"), ReadBytes(kDataDir + "/defaults_saved.tbl"));
    EXPECT_EQ(registry.GetComponentCount(), 5);  // saving changes nothing in memory
}

// A name with white space at an end reads back trimmed, so whether it goes in quotes
// depends on the other names: here only " a " would read back as another's.
TEST(DefaultFile, SaveQuotesANameOnlyWhereItWouldReadBackAsAnothers)
{
    CKovraDefault registry;
    registry.AddComponent("A")->InsertItem("a.dwg", "", nullptr);
    registry.AddComponent(" a ")->InsertItem("spaced.dwg", "", nullptr);
    registry.AddComponent(" B")->InsertItem("b.dwg", "", nullptr);
    ASSERT_TRUE(registry.SaveDefault("spaced.tbl")) << registry.GetLastErrorText();
    // Trimmed, " a " would be "a", which equals "A" once case is folded. Nothing else here is
    // called B, so " B" goes unquoted and loses its space on reading.
    EXPECT_EQ(ReadBytes("spaced.tbl"), "TABLE A\r\nBEGIN\r\n\ta.dwg, \r\nEND\r\n\r\n"
                                       "TABLE \" a \"\r\nBEGIN\r\n\tspaced.dwg, \r\nEND\r\n\r\n"
                                       "TABLE  B\r\nBEGIN\r\n\tb.dwg, \r\nEND\r\n\r\n");
    CKovraDefault reread;
    ASSERT_TRUE(reread.OpenDefault("spaced.tbl"));
    EXPECT_EQ(Names(reread), (Texts{"A", " a ", "B"}));
}

TEST(DefaultFile, SaveAndOpenRoundTrip)
{
    CKovraDefault saved;
    BuildPlant(saved);
    ASSERT_TRUE(saved.SaveDefault("round.tbl"));
    CKovraDefault registry;
    ASSERT_TRUE(registry.OpenDefault("round.tbl"));
    // The component without a name and the second one called pump are missing, while TANK comes
    // back although it has no rules.
    EXPECT_EQ(Names(registry), (Texts{"PUMP", "VALVE", "TANK"}));
    // Data is not stored, a rule with neither text is gone, an absent condition comes back empty.
    ExpectRules(*registry.GetComponent(0), {
                                               {"pump_small.dwg", "[SIZE] <= 10", 0},
                                               {"pump_large.dwg", "", 0},
                                           });
    ExpectRules(*registry.GetComponent(1), {
                                               {"<null>", "[TYPE] == \"Gate\"", 0},
                                               {"valve, special.dwg", "[TYPE] == \"Ball\" && [SIZE] > 2", 0},
                                           });
    EXPECT_EQ(registry.GetComponent(2)->GetItemCount(), 0);
    EXPECT_EQ(registry.GetComponent(1)->GetParameterCount(), 2);
    // Saved as read, the file comes back byte for byte, less the rule with neither text.
    ASSERT_TRUE(registry.SaveDefault("round_again.tbl"));
    std::string expected = ReadBytes("round.tbl");
    // The five characters are a tab, a comma, a space, a carriage return and a line feed: the row
    // of the rule with neither text. Rows with a file name have it between the tab and the comma,
    // so the search cannot stop at one of those.
    expected.erase(expected.find("\t, \r\n"), 5);
    EXPECT_EQ(ReadBytes("round_again.tbl"), expected);
}

TEST(DefaultFile, SaveThatCannotCreateChangesNothing)
{
    WriteBytes("locked.tbl", ReadBytes(kReadFile));
    CKovraDefault registry;
    BuildPlant(registry);
    // Gives the registry a file name first, so the later checks can show that failed saves leave
    // it in place.
    ASSERT_TRUE(registry.SaveDefault("first.tbl"));
    EXPECT_FALSE(registry.SaveDefault("no_such_folder/x.tbl"));
    EXPECT_FALSE(registry.SaveDefault(nullptr));
    {
        // The inner scope ends the holder's life before the file is read back below.
        CzoTableFile holder;
        ASSERT_TRUE(holder.Open("locked.tbl", true, false));
        EXPECT_FALSE(registry.SaveDefault("locked.tbl"));
    }
    // A refused save must not have emptied or shortened the file before failing.
    EXPECT_EQ(ReadBytes("locked.tbl"), ReadBytes(kReadFile));
    EXPECT_STREQ(registry.GetFile(), "first.tbl");
    EXPECT_EQ(registry.GetComponentCount(), 5);
}

TEST(DefaultFile, RulesWhoseFileWouldReadAsEndOrCommentReadBack)
{
    CKovraDefault defaults;
    CKovraComponent* fittings = defaults.AddComponent("FITTING");
    fittings->InsertItem("Endcap.dwg", "[Type] == \"Cap\"", nullptr);
    fittings->InsertItem("//share/elbow.dwg", "[Type] == \"Elbow\"", nullptr);
    fittings->InsertItem("tee.dwg", "", nullptr);
    ASSERT_TRUE(defaults.SaveDefault("endcap.tbl")) << defaults.GetLastErrorText();
    EXPECT_STREQ(defaults.GetLastErrorText(), "");
    // Only the names that begin like END or like a comment are quoted; tee.dwg is written plain.
    EXPECT_EQ(ReadBytes("endcap.tbl"),
              "TABLE FITTING\r\nBEGIN\r\n\t\"Endcap.dwg\", [Type] == \"Cap\"\r\n"
              "\t\"//share/elbow.dwg\", [Type] == \"Elbow\"\r\n\ttee.dwg, \r\nEND\r\n\r\n");

    CKovraDefault reread;
    ASSERT_TRUE(reread.OpenDefault("endcap.tbl"));
    ExpectRules(*reread.GetComponent("FITTING"), {{"Endcap.dwg", "[Type] == \"Cap\"", 0},
                                                  {"//share/elbow.dwg", "[Type] == \"Elbow\"", 0},
                                                  {"tee.dwg", "", 0}});
    int status = -1;
    EXPECT_STREQ(reread.GetComponent("FITTING")->GetFile("Type=\"Cap\"", &status), "Endcap.dwg");
}

TEST(DefaultFile, SaveRefusesRulesThatWouldNotReadBackAndKeepsTheOldFile)
{
    // Makes 11 + 1200 + 14 = 1225 characters. With the tab, the 8 of "long.dwg" and the comma and
    // space, the line has the 1236 that the message reports.
    const std::string longCondition = "[Size] == 1" + std::string(1200, ' ') + "|| [Size] == 2";
    struct Case {
        const char* component;
        const char* file;
        std::string condition;
        const char* reason;
    };
    const Case cases[] = {
        {"PUMP", "steel.dwg", "[Grade] == \"Carbon steel, killed\"",
         "component \"PUMP\", rule 2: the condition holds both a comma and a double quote"},
        {"PUMP", "long.dwg", longCondition,
         "component \"PUMP\", rule 2: the rule makes a line of 1236 characters, over the line limit of 998"},
        {"PUMP", "two\nlines.dwg", "", "component \"PUMP\", rule 2: the file name holds a line feed"},
        {"BAD\x1A", "a.dwg", "", "component \"BAD\x1A\": the name holds a Ctrl-Z, which ends the file when read"},
    };
    const std::string old = "TABLE OLD\r\nBEGIN\r\n\told.dwg\r\nEND\r\n\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Written again for each case, so that no case depends on what the one before left in the
        // file.
        WriteBytes("refused.tbl", old);
        CKovraDefault defaults;
        CKovraComponent* component = defaults.AddComponent(c.component);
        component->InsertItem("first.dwg", "[Size] > 1", nullptr);
        // Messages count rules from 1, so this one is rule 2. The first rule is valid, which shows
        // that one bad rule refuses the whole save.
        component->InsertItem(c.file, c.condition.c_str(), nullptr);
        EXPECT_FALSE(defaults.SaveDefault("refused.tbl"));
        EXPECT_STREQ(defaults.GetLastErrorText(), c.reason);
        // Still null, because the name is taken over only by a save that succeeds.
        EXPECT_EQ(defaults.GetFile(), nullptr);
        EXPECT_EQ(ReadBytes("refused.tbl"), old);
    }
}

TEST(DefaultRegistry, AddComponentRefusesNullAndFoldedDuplicates)
{
    CKovraDefault registry;
    CKovraComponent* pump = registry.AddComponent("PUMP");
    ASSERT_NE(pump, nullptr);
    // A duplicate gives null and not the existing component, so a caller has to look that one up.
    EXPECT_EQ(registry.AddComponent("Pump"), nullptr);
    EXPECT_EQ(registry.AddComponent(nullptr), nullptr);
    EXPECT_TRUE(registry.IsComponent("pump"));
    EXPECT_FALSE(registry.IsComponent(nullptr));
    EXPECT_EQ(registry.GetComponent(nullptr), nullptr);
    EXPECT_EQ(registry.GetComponent("pumps"), nullptr);
    // Only A-Z fold: these two bytes differ.
    EXPECT_NE(registry.AddComponent("\xC4"), nullptr);
    // In Latin-1 these bytes are the capital and small form of one letter, yet both are accepted,
    // which makes three components with PUMP.
    EXPECT_NE(registry.AddComponent("\xE4"), nullptr);
    EXPECT_EQ(registry.GetComponentCount(), 3);
    EXPECT_EQ(registry.GetComponent(-1), nullptr);
    EXPECT_EQ(registry.GetComponent(3), nullptr);
}

TEST(DefaultRegistry, ComponentWithoutNameIsFoundByNoName)
{
    CKovraDefault registry;
    CKovraComponent* unnamed = registry.AddComponent("");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->GetName(), nullptr);
    // Components without a name do not clash, so any number can be added, and they are reachable
    // by index only.
    EXPECT_NE(registry.AddComponent(""), nullptr);
    EXPECT_FALSE(registry.IsComponent(""));
    EXPECT_EQ(registry.GetComponent(""), nullptr);
    // Matches nothing and so deletes nothing: the count stays 2.
    registry.DeleteComponent("");
    EXPECT_EQ(registry.GetComponentCount(), 2);
    EXPECT_EQ(registry.GetComponent(0), unnamed);
}

TEST(DefaultRegistry, LookupsFollowRenames)
{
    CKovraDefault registry;
    CKovraComponent* pump = registry.AddComponent("PUMP");
    CKovraComponent* valve = registry.AddComponent("VALVE");
    // Looked up once before the rename, so that a lookup remembering the old name would be caught
    // below.
    ASSERT_EQ(registry.GetComponent("valve"), valve);

    valve->SetName("Gate");
    EXPECT_EQ(registry.GetComponent("gate"), valve);
    EXPECT_FALSE(registry.IsComponent("VALVE"));
    // The rename freed the old name and took the new one: "Valve" can be added again, while "GATE"
    // is now refused.
    EXPECT_NE(registry.AddComponent("Valve"), nullptr);
    EXPECT_EQ(registry.AddComponent("GATE"), nullptr);

    valve->SetName("pump");  // now two components are called pump: the first in order counts
    EXPECT_EQ(registry.GetComponent("Pump"), pump);
    // With the first match renamed, the same name must now find the second component.
    pump->SetName("Compressor");
    EXPECT_EQ(registry.GetComponent("pump"), valve);
    EXPECT_EQ(registry.GetComponent("compressor"), pump);
    EXPECT_FALSE(registry.IsComponent("gate"));

    pump->SetName("PUMP");
    // Both are called pump again, and only the first in order is deleted. The other then answers
    // to the name and moves up to index 0.
    registry.DeleteComponent("pump");
    EXPECT_EQ(registry.GetComponent("pump"), valve);
    EXPECT_EQ(registry.GetComponent(0), valve);
}

TEST(DefaultRegistry, DeleteComponentRemovesTheOneNamed)
{
    CKovraDefault registry;
    registry.AddComponent("A");
    registry.AddComponent("B");
    CKovraComponent* c = registry.AddComponent("C");
    registry.DeleteComponent(nullptr);
    registry.DeleteComponent("D");
    EXPECT_EQ(registry.GetComponentCount(), 3);
    registry.DeleteComponent("b");
    EXPECT_EQ(Names(registry), (Texts{"A", "C"}));
    // C moves from index 2 to 1 but stays the same object, so the pointer taken earlier still
    // holds.
    EXPECT_EQ(registry.GetComponent(1), c);
    EXPECT_EQ(registry.GetComponent("B"), nullptr);
    EXPECT_EQ(registry.GetComponent("c"), c);
    EXPECT_NE(registry.AddComponent("B"), nullptr);
}
