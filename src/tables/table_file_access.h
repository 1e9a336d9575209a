#ifndef KOVRA_TABLES_TABLE_FILE_ACCESS_H
#define KOVRA_TABLES_TABLE_FILE_ACCESS_H

// What the library's own readers and savers of whole files need from a table file
// beyond its exported members.

#include <cstddef>

#include "kovra/zo.h"

namespace kovra::detail {

struct TableFileAccess {
    // Holds the file for a save of a whole new list, denying other writers as Create
    // does, but keeps the file as it is (or missing) until Save replaces it in one
    // step; false for null or a file that cannot be held, with the reason in
    // GetLastErrorText. The tables of a list without an open file stay.
    static bool HoldForReplace(CzoTableFile& file, const char* name);

    // Whether the last Open failed because the file could not be read to its end.
    static bool ReadFailed(const CzoTableFile& file);

    // The size of what the last Open read, about the file's size; 0 before any.
    static std::size_t BytesRead(const CzoTableFile& file);
};

}  // namespace kovra::detail

#endif
