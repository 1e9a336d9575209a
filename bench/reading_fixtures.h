#ifndef KOVRA_BENCH_READING_FIXTURES_H
#define KOVRA_BENCH_READING_FIXTURES_H

// The files the reading benchmarks and the memory probe share, written once into the
// current folder and kept there, so that a run measures reading and not writing.

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace kovra_bench {

inline bool Exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// One table of rows rows of five short fields, 51 bytes a row.
inline std::string BigTableFile(int rows)
{
    const std::string path = "reading_table_" + std::to_string(rows) + ".tbl";
    if (!Exists(path)) {
        std::ofstream out(path, std::ios::binary);
        out << "TABLE Big\r\nBEGIN\r\n";
        for (int row = 0; row < rows; ++row) {
            out << "\tP-" << 1000000 + row << "-A, Centrifugal, " << 10 + row % 90 << ".50, 35, stainless-1\r\n";
        }
        out << "END\r\n\r\n";
    }
    return path;
}

// components tables of rulesEach rules, about 70 bytes a rule, as SaveDefault writes them.
inline std::string DefaultsFile(int components, int rulesEach)
{
    const std::string path =
        "reading_defaults_" + std::to_string(components) + "x" + std::to_string(rulesEach) + ".tbl";
    if (!Exists(path)) {
        std::ofstream out(path, std::ios::binary);
        for (int c = 0; c < components; ++c) {
            out << "TABLE COMP" << c << "\r\nBEGIN\r\n";
            for (int r = 0; r < rulesEach; ++r) {
                out << "\tpump-" << 10000 + c % 90000 << "-" << r << ".dwg, [Size] > " << r
                    << " && [Type] == \"Gate\" && [Rating] <= 300\r\n";
            }
            out << "END\r\n\r\n";
        }
    }
    return path;
}

// Values for which the first rule of every component of DefaultsFile holds.
inline constexpr const char* kDefaultsValues = "Size=4.5, Type=\"Gate\", Rating=300";

// A library tree file of categories categories under MASTER, each holding filesEach files.
inline std::string LibraryFile(int categories, int filesEach)
{
    const std::string path =
        "reading_library_" + std::to_string(categories) + "x" + std::to_string(filesEach) + ".tbl";
    if (!Exists(path)) {
        std::ofstream out(path, std::ios::binary);
        out << "TABLE MASTER\r\nBEGIN\r\n";
        for (int c = 1; c <= categories; ++c) {
            out << "\tCategory, MASTER-" << c << ", Group " << c << "\r\n";
        }
        out << "END\r\n\r\n";
        for (int c = 1; c <= categories; ++c) {
            out << "TABLE MASTER-" << c << "\r\nBEGIN\r\n";
            for (int f = 1; f <= filesEach; ++f) {
                out << "\tFile, pump-" << c << "-" << f << ".dwg, Pump " << f << ", P-" << c << "-" << f << "\r\n";
            }
            out << "END\r\n\r\n";
        }
    }
    return path;
}

// The plain peer: a C++ reader that splits each body line into a vector of strings,
// following the same states and the same quote and trimming rules.
using PlainTable = std::vector<std::vector<std::string>>;

inline bool PlainSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline std::string PlainTrim(const std::string& text, std::size_t begin, std::size_t end)
{
    while (begin < end && PlainSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && PlainSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

inline bool PlainKeyword(const std::string& line, const char* keyword)
{
    std::size_t i = 0;
    for (; keyword[i]; ++i) {
        if (i >= line.size() || (line[i] | 0x20) != (keyword[i] | 0x20)) {
            return false;
        }
    }
    return true;
}

inline std::vector<PlainTable> PlainRead(const std::string& path)
{
    std::vector<PlainTable> tables;
    std::ifstream in(path, std::ios::binary);
    std::string raw;
    int step = 0;  // 0: looking for TABLE, 1: for BEGIN, 2: in a body
    while (std::getline(in, raw)) {
        const std::string line = PlainTrim(raw, 0, raw.size());
        if (step == 0 && PlainKeyword(line, "table")) {
            tables.emplace_back();
            step = 1;
        } else if (step == 1 && PlainKeyword(line, "begin")) {
            step = 2;
        } else if (step == 2 && PlainKeyword(line, "end")) {
            step = 0;
        } else if (step == 2 && !PlainKeyword(line, "//")) {
            std::vector<std::string>& row = tables.back().emplace_back();
            row.reserve(1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')));
            std::size_t p = 0;
            while (p < line.size()) {
                std::size_t stop;
                if (line[p] == '"') {
                    const std::size_t close = line.find('"', p + 1);
                    if (close == std::string::npos) {
                        break;
                    }
                    row.push_back(PlainTrim(line, p + 1, close));
                    stop = line.find(',', close);
                } else {
                    stop = line.find(',', p);
                    row.push_back(PlainTrim(line, p, stop == std::string::npos ? line.size() : stop));
                }
                if (stop == std::string::npos) {
                    break;
                }
                p = stop + 1;
                while (p < line.size() && PlainSpace(line[p])) {
                    ++p;
                }
            }
        }
    }
    return tables;
}

}  // namespace kovra_bench

#endif
