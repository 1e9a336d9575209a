#ifndef KOVRA_TABLES_TABLE_FILE_ACCESS_H
#define KOVRA_TABLES_TABLE_FILE_ACCESS_H

// What the library's own readers and savers of whole files need from a table file
// beyond its exported members.

#include <string>
#include <string_view>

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

    // Appends the tables of a file's bytes held in memory, read exactly as Open reads
    // the file; nothing else of the object changes.
    static void ReadText(CzoTableFile& file, std::string_view bytes);

    // The text Save would write for the list, with LF line ends (the file gets CR LF);
    // false when Save would refuse the content, with the reason in GetLastErrorText.
    static bool RenderText(CzoTableFile& file, std::string& text);

    // Replaces the open file's content with text in one step, as Save replaces it with
    // the list's, every LF written as CR LF: for a caller that writes what it composed
    // itself from a list and must keep lines Save does not write (comments). False,
    // file untouched, when none is open for writing or a step fails, with the reason.
    static bool ReplaceText(CzoTableFile& file, std::string_view text);
};

}  // namespace kovra::detail

#endif
