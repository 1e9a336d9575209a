#ifndef KOVRA_TABLES_TABLE_FILE_ACCESS_H
#define KOVRA_TABLES_TABLE_FILE_ACCESS_H

// What the library's own readers and savers of whole files need from a table file
// beyond its exported members.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "kovra/zo.h"

namespace kovra::detail {

// Hands out the tables of a save one at a time; null after the last.
class TableSource {
public:
    virtual ~TableSource() = default;
    virtual std::unique_ptr<CzoTable> Next() = 0;
};

struct TableFileAccess {
    // Holds the file for a save of a whole new list, denying other writers as Create
    // does, but keeps the file as it is (or missing) until Save replaces it in one
    // step; false for null or a file that cannot be held, with the reason in
    // GetLastErrorText. The tables of a list without an open file stay.
    static bool HoldForReplace(CzoTableFile& file, const char* name);

    // Replaces the content of the file held by HoldForReplace with the tables source
    // gives, each written as Save writes a list and dropped before the next, so a save
    // of many tables holds one at a time. The file keeps its old content, and the result
    // is false with the reason in GetLastErrorText, when a table cannot be written so
    // that it reads back (callers check that first) or the file cannot be written.
    static bool SaveTables(CzoTableFile& file, TableSource& source);

    // Whether the last Open failed because the file could not be read to its end.
    static bool ReadFailed(const CzoTableFile& file);

    // The size of what the last Open read, about the file's size; 0 before any.
    static std::size_t BytesRead(const CzoTableFile& file);

    // Appends the tables of a file's bytes held in memory, read exactly as Open reads
    // the file; nothing else of the object changes.
    static void ReadText(CzoTableFile& file, std::string_view bytes);

    // The text Save would write for the list, with LF line ends (the file gets CR LF);
    // false when Save would refuse the content, with the reason in GetLastErrorText.
    static bool RenderText(CzoTableFile& file, std::string& text);

    // Replaces the open file's content with text in one step, as Save replaces it with
    // the list's, every LF written as CR LF unless exactBytes: for a caller that writes
    // what it composed itself from a list and must keep lines Save does not write
    // (comments) or line ends it does not write (LF). False, file untouched, when none
    // is open for writing or a step fails, with the reason.
    static bool ReplaceText(CzoTableFile& file, std::string_view text, bool exactBytes = false);
};

}  // namespace kovra::detail

#endif
