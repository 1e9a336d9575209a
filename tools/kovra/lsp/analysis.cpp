/*
 * Scans a document into lines and table places, then answers questions about it by line and byte
 * position. Line numbers are 1-based while the vector of lines is 0-based, hence the subtractions.
 * PlaceAt hands out pointers into the analysis it was given, so a Place must not outlive that
 * Analysis.
 */
#include "analysis.h"

namespace kovra_tool::lsp {

Analysis::Analysis(const Document& document)
{
    ScanFile(document.Bytes(), source, scan);
    tree = scan.Find("MASTER") != nullptr;
}

std::string Analysis::Field(const RowPlace& row, std::size_t field) const
{
    if (field >= row.fields.size() || row.line < 1 || static_cast<std::size_t>(row.line) > source.lines.size()) {
        return "";
    }
    const std::string& line = source.lines[static_cast<std::size_t>(row.line) - 1].text;
    const FieldPlace& place = row.fields[field];
    // The end is exclusive: begin 1 and end 5 in "\ttank" give "tank". An empty range, or one past
    // the line, gives "".
    return place.begin < place.end && place.end <= line.size() ? line.substr(place.begin, place.end - place.begin)
                                                               : "";
}

std::size_t Analysis::LineLength(int line) const
{
    return line >= 1 && static_cast<std::size_t>(line) <= source.lines.size()
               ? source.lines[static_cast<std::size_t>(line) - 1].text.size()
               : 0;
}

Place PlaceAt(const Analysis& analysis, int line, std::size_t column)
{
    Place place;
    for (const TablePlace& table : analysis.scan.tables) {
        for (const RowPlace& row : table.rows) {
            if (row.line != line) {
                continue;
            }
            place.table = &table;
            place.row = &row;
            for (std::size_t i = 0; i < row.fields.size(); ++i) {
                // The end of a field counts as in it: a cursor stands after what it typed.
                if (column >= row.fields[i].begin && column <= row.fields[i].end) {
                    // The loop goes on after a match: if one field ends at the column where the
                    // next begins, the later one wins, with inField 0.
                    place.field = static_cast<int>(i);
                    place.inField = column - row.fields[i].begin;
                }
            }
            return place;
        }
    }
    return place;
}

}  // namespace kovra_tool::lsp
