// Paths through the C interface, as a host built against the shared library hands
// them over: UTF-8, with letters of any script, spaces and lengths past MAX_PATH. Every
// path of the matrix saves the same bytes as a plain ASCII path does, reads back to the
// same picks and tree, and names the file the system shows under that name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/kovra_c.h"
#include "support/file_bytes.h"
#include "support/path_matrix.h"

namespace {

using namespace kovra::test;

std::string Sample(const char* name)
{
    return std::string(KOVRA_EXAMPLES_DIR) + "/" + name;
}

// The bytes a save of the sample through the C interface writes to path.
std::string SavedSample(const char* sample, const std::string& path)
{
    kovra_registry* registry = nullptr;
    kovra_tree* tree = nullptr;
    const bool tbl = std::string(sample) == "defaults.tbl";
    const bool saved = tbl ? kovra_registry_new(&registry) == KOVRA_OK &&
                                 kovra_registry_open(registry, Sample(sample).c_str()) == KOVRA_OK &&
                                 kovra_registry_save(registry, path.c_str()) == KOVRA_OK
                           : kovra_tree_new(&tree) == KOVRA_OK &&
                                 kovra_tree_open(tree, Sample(sample).c_str()) == KOVRA_OK &&
                                 kovra_tree_save(tree, path.c_str()) == KOVRA_OK;
    kovra_registry_destroy(registry);
    kovra_tree_destroy(tree);
    return saved ? ReadBytes(Native(path)) : std::string();
}

// The bytes of path once a table file has held it open and saved it.
std::string HeldAndSaved(const std::string& path)
{
    kovra_table_file* file = nullptr;
    const bool saved = kovra_table_file_new(&file) == KOVRA_OK &&
                       kovra_table_file_open(file, path.c_str(), 1, 0) == KOVRA_OK &&
                       kovra_table_file_save(file) == KOVRA_OK;
    kovra_table_file_destroy(file);
    return saved ? ReadBytes(Native(path)) : std::string();
}

// The drawing the registry picks for a pump of the given values; "" for none.
std::string Pick(kovra_registry* registry, const char* values)
{
    kovra_component* pump = nullptr;
    const char* file = nullptr;
    int status = -1;
    if (kovra_registry_find_component(registry, "PUMP", &pump) != KOVRA_OK ||
        kovra_component_get_file(pump, values, &file, &status) != KOVRA_OK) {
        return "error";
    }
    return file ? file : "";
}

TEST(Paths, EveryNameOfTheMatrixSavesAndReadsAsAnAsciiOneDoes)
{
    const std::vector<std::string> paths = MatrixPaths(KOVRA_PATH_NAMES);
    ASSERT_GE(paths.size(), 7u);
    const std::string defaults = SavedSample("defaults.tbl", "reference-defaults.tbl");
    const std::string library = SavedSample("library.tbl", "reference-library.tbl");
    SavedSample("defaults.tbl", "reference-held.tbl");
    const std::string held = HeldAndSaved("reference-held.tbl");
    ASSERT_FALSE(defaults.empty() || library.empty() || held.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        FreshFolderFor(path);

        EXPECT_TRUE(SavedSample("defaults.tbl", path) == defaults) << kovra_last_error();
        kovra_registry* reread = nullptr;
        ASSERT_EQ(kovra_registry_new(&reread), KOVRA_OK);
        ASSERT_EQ(kovra_registry_open(reread, path.c_str()), KOVRA_OK) << kovra_last_error();
        const char* opened = nullptr;
        ASSERT_EQ(kovra_registry_path(reread, &opened), KOVRA_OK);
        EXPECT_EQ(std::string(opened), path);
        EXPECT_EQ(Pick(reread, "Type=\"Centrifugal\", Size=3"), "pump-centrifugal-small.dwg");
        EXPECT_EQ(Pick(reread, "Type=\"Gear\""), "pump-gear.dwg");
        kovra_registry_destroy(reread);

        // A table file held open and saved, and a library tree.
        EXPECT_TRUE(HeldAndSaved(path) == held) << kovra_last_error();

        EXPECT_TRUE(SavedSample("library.tbl", path) == library) << kovra_last_error();
        kovra_tree* tree = nullptr;
        ASSERT_EQ(kovra_tree_new(&tree), KOVRA_OK);
        ASSERT_EQ(kovra_tree_open(tree, path.c_str()), KOVRA_OK);
        kovra_node root = 0;
        kovra_node first = 0;
        ASSERT_EQ(kovra_tree_root(tree, &root), KOVRA_OK);
        EXPECT_EQ(kovra_tree_first_child(tree, root, &first), KOVRA_OK);
        EXPECT_NE(first, 0u);
        kovra_tree_destroy(tree);

        // Nothing but the file beside it: no temporary left, no other name made.
        const std::vector<std::string> beside = FilesIn(path.substr(0, path.rfind('/')));
        ASSERT_EQ(beside.size(), 1u);
        EXPECT_EQ(beside[0], path.substr(path.rfind('/') + 1));
    }
}

#if defined(_WIN32)
TEST(Paths, BytesThatAreNoUtf8AreRefused)
{
    // A Latin-1 letter alone: a file name in the code page, not in UTF-8.
    kovra_registry* registry = nullptr;
    ASSERT_EQ(kovra_registry_new(&registry), KOVRA_OK);
    EXPECT_EQ(kovra_registry_save(registry, "Zeichnungen \xC4.tbl"), KOVRA_ERROR_FILE);
    EXPECT_NE(std::string(kovra_last_error()).find("not UTF-8"), std::string::npos) << kovra_last_error();
    EXPECT_FALSE(fs::exists(fs::path(L"Zeichnungen \u00C4.tbl")));  // as the code page would read it
    kovra_registry_destroy(registry);
}
#endif

}  // namespace
