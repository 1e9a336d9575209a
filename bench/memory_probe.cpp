// Peak memory of one reading path, in a process of its own: prints the case and the
// peak resident set size in MB. "write" writes the files first, so that no case pays
// for writing them. bench/memory.sh runs every case. The two expansion cases read and
// save a small library tree file whose categories name the same tables over and over
// (ten to a level, seven levels: 1.6 KB; the same with display names of 200
// characters: 18 KB) and print the size of the saved file too; expansion-read only
// reads the first.

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "kovra/kovra.h"
#include "reading_fixtures.h"

namespace {

using namespace kovra_bench;

// Ten categories per level naming the next level's table, seven levels, then a leaf.
std::string ExpansionFile(const char* path, std::size_t nameLength)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string display(nameLength, 'n');
    for (int level = 0; level < 7; ++level) {
        out << "TABLE " << (level == 0 ? std::string("MASTER") : "L" + std::to_string(level)) << "\r\nBEGIN\r\n";
        for (int i = 0; i < 10; ++i) {
            out << "\tCategory, L" << level + 1 << ", " << display << i << "\r\n";
        }
        out << "END\r\n\r\n";
    }
    out << "TABLE L7\r\nBEGIN\r\n\tFile, leaf.dwg, Leaf, E\r\nEND\r\n\r\n";
    return path;
}

std::size_t ExpandAndSave(const std::string& path)
{
    CKovraTree tree;
    tree.CreateTree(path.c_str());
    tree.SaveTree("expansion-saved.tbl");
    std::ifstream saved("expansion-saved.tbl", std::ios::binary | std::ios::ate);
    std::printf("read %zu bytes, saved %lld bytes\n", static_cast<std::size_t>(std::ifstream(path, std::ios::ate).tellg()),
                static_cast<long long>(saved.tellg()));
    return static_cast<std::size_t>(saved.tellg());
}

bool Run(const char* name)
{
    const std::string table = BigTableFile(1000000);
    const std::string defaults = DefaultsFile(100000, 10);
    const std::string library = LibraryFile(1000, 999);
    std::size_t total = 0;
    if (std::strcmp(name, "write") == 0) {
        DefaultsFile(10000, 10);
    } else if (std::strcmp(name, "baseline") == 0) {
    } else if (std::strcmp(name, "table-open") == 0) {
        CzoTableFile file;
        file.Open(table.c_str(), false, true);
        const CzoTable* t = file.GetTable(0);
        for (int row = 1; row <= t->GetRowCount(); ++row) {
            for (int col = 1; col <= 5; ++col) {
                total += static_cast<unsigned char>(t->GetField(row, col)[0]);
            }
        }
    } else if (std::strcmp(name, "plain-reader") == 0) {
        const std::vector<PlainTable> tables = PlainRead(table);
        for (const auto& row : tables[0]) {
            for (const std::string& field : row) {
                total += static_cast<unsigned char>(field[0]);
            }
        }
    } else if (std::strcmp(name, "open-default") == 0) {
        CKovraDefault registry;
        total = registry.OpenDefault(defaults.c_str());
    } else if (std::strcmp(name, "open-default-get-file") == 0) {
        // Every condition parsed, as a host that picks from every component makes them.
        CKovraDefault registry;
        total = registry.OpenDefault(defaults.c_str());
        for (int c = 0; c < registry.GetComponentCount(); ++c) {
            total += registry.GetComponent(c)->GetFile(kDefaultsValues, nullptr) != nullptr;
        }
    } else if (std::strcmp(name, "open-default-all-parsed") == 0) {
        // Values no rule holds for, so that every condition of every rule is parsed.
        CKovraDefault registry;
        total = registry.OpenDefault(defaults.c_str());
        for (int c = 0; c < registry.GetComponentCount(); ++c) {
            total += registry.GetComponent(c)->GetFile("Size=-1, Type=\"Gate\", Rating=300", nullptr) != nullptr;
        }
    } else if (std::strcmp(name, "create-tree") == 0) {
        CKovraTree tree;
        total = tree.CreateTree(library.c_str());
    } else if (std::strcmp(name, "expansion-read") == 0) {
        CKovraTree tree;
        total = tree.CreateTree(ExpansionFile("expansion-small.tbl", 1).c_str());
    } else if (std::strcmp(name, "expansion-small") == 0) {
        total = ExpandAndSave(ExpansionFile("expansion-small.tbl", 1));
    } else if (std::strcmp(name, "expansion-large") == 0) {
        total = ExpandAndSave(ExpansionFile("expansion-large.tbl", 200));
    } else if (std::strcmp(name, "library-table-open") == 0) {
        CzoTableFile file;
        total = file.Open(library.c_str(), false, true);
    } else {
        return false;
    }
    // Printed, so that nothing above can be left out as unused.
    std::printf("%s: %zu\n", name, total);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovra_memory_probe write|baseline|table-open|plain-reader|"
                             "open-default|open-default-get-file|open-default-all-parsed|create-tree|library-table-open|expansion-read|"
                             "expansion-small|expansion-large\n");
        return 2;
    }
    rusage usage{};
    if (!Run(argv[1])) {
        return 2;
    }
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak %s %.1f MB\n", argv[1], static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
