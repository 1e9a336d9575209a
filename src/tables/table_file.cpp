#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/fold.h"
#include "foundation/name_index.h"
#include "foundation/no_throw.h"
#include "kovra/zo.h"
#include "platform/text_file.h"
#include "tables/row_reader.h"
#include "tables/table_file_access.h"
#include "tables/table_impl.h"
#include "tables/table_text.h"

struct CzoTableFile::Impl {
    std::unique_ptr<kovra::platform::TextFile> file;
    bool exclusive = true;
    bool readOnly = false;
    // Declared before the tables, which point at it, so it outlives them.
    kovra::detail::FoldedNameIndex<CzoTable> index;
    std::deque<std::unique_ptr<CzoTable>> tables;
    kovra::detail::LastError lastError;
    // Whether the last open failed because the file could not be read to its end.
    bool readFailed = false;
    // Bytes of the lines the last open read, line ends counted as one each.
    std::size_t bytesRead = 0;

    CzoTable* Find(const char* name) const { return index.Find(name, tables); }

    // The list takes the table; false (still the caller's) when it cannot.
    bool Adopt(CzoTable* table, bool atTail)
    {
        // A table already held by a list would be owned twice.
        if (!table || table->m_impl->watcher) {
            return false;
        }
        const char* name = table->GetName();
        if (name && Find(name)) {
            return false;
        }
        if (atTail) {
            tables.emplace_back(table);
        } else {
            tables.emplace_front(table);
        }
        table->m_impl->watcher = &index;
        index.Add(name, table);
        return true;
    }

    CzoTable* AddTable(const char* name, bool atTail)
    {
        if (!name) {
            return nullptr;
        }
        auto table = std::make_unique<CzoTable>(name);
        if (!Adopt(table.get(), atTail)) {
            return nullptr;
        }
        return table.release();
    }

    void CleanAllTables()
    {
        tables.clear();
        index.Invalidate();
    }

    void Init()
    {
        exclusive = true;
        readOnly = false;
        CleanAllTables();
    }

    bool Hold(const char* name, kovra::platform::OpenMode mode, kovra::platform::Share share, const char* what);
    bool Read();
    // Hands every line of source to the reader, appending the tables it starts.
    bool ReadLines(kovra::detail::LineSource& source);
    bool Save(const CzoTableFile& owner);
    // Writes the list as Save does, handing text to write a piece at a time (each piece
    // of about atLeast bytes, the last of any size); false with the reason when the plan
    // refuses the content or write fails.
    template <typename Write>
    bool WriteTables(const CzoTableFile& owner, Write&& write);
    // Appends one named table as the plan writes it to text, handing text to writePiece
    // (which empties it) whenever it has grown past a piece; false when that fails.
    template <typename WritePiece>
    static bool WriteTable(kovra::detail::TableTextPlan& plan, const CzoTable& table, std::string& text,
                           WritePiece& writePiece);
    // Written in pieces of about this size, so a large list is never held twice as text.
    static constexpr std::size_t kPieceSize = 1 << 20;
};

// Opens the file for this list; false with the reason, after what failed, when it cannot.
bool CzoTableFile::Impl::Hold(const char* name, kovra::platform::OpenMode mode, kovra::platform::Share share,
                              const char* what)
{
    std::string why;
    file = kovra::platform::TextFile::Open(name, mode, share, &why);
    if (!file) {
        lastError.Set(std::string(what) + ": " + why);
        return false;
    }
    return true;
}

// Appends the file's tables; false with the reason when the file cannot be read to its
// end (the caller then takes the tables it added away again).
bool CzoTableFile::Impl::Read()
{
    bytesRead = 0;
    kovra::detail::FileLines lines(*file);
    if (!ReadLines(lines)) {
        readFailed = true;
        lastError.Set(file->Failure());
        return false;
    }
    return true;
}

bool CzoTableFile::Impl::ReadLines(kovra::detail::LineSource& source)
{
    // Appends the tables as the reader meets them, each row straight from its line.
    struct Builder final : kovra::detail::ReaderHandler {
        explicit Builder(Impl& file) : file(file) {}
        bool StartTable(std::string_view name) override
        {
            table = file.AddTable(std::string(name).c_str(), true);
            return table != nullptr;
        }
        void Line(const kovra::detail::ReaderLine& line) override
        {
            file.bytesRead += line.raw.size() + (line.lineEnd ? 1 : 0);
            if (line.kind == kovra::detail::LineKind::Row) {
                table->m_impl->AppendRow(line.trimmed, line.fields, line.fieldCount);
            }
        }
        Impl& file;
        CzoTable* table = nullptr;
    } builder(*this);
    return !kovra::detail::ReadTableLines(source, builder).failed;
}

template <typename Write>
bool CzoTableFile::Impl::WriteTables(const CzoTableFile& owner, Write&& write)
{
    // Everything is checked before anything is written, so a refusal leaves the file whole.
    kovra::detail::TableTextPlan plan;
    kovra::detail::ContentRefusal refusal;
    if (!plan.Check(owner, refusal)) {
        lastError.Set(refusal.Describe());
        return false;
    }
    std::string text;
    const auto writePiece = [&](std::size_t atLeast) {
        if (text.size() < atLeast) {
            return true;
        }
        const bool written = write(std::string_view(text));
        text.clear();
        return written;
    };
    for (const auto& table : tables) {
        if (table->GetName() && !WriteTable(plan, *table, text, writePiece)) {
            return false;
        }
    }
    return writePiece(0);
}

template <typename WritePiece>
bool CzoTableFile::Impl::WriteTable(kovra::detail::TableTextPlan& plan, const CzoTable& table, std::string& text,
                                    WritePiece& writePiece)
{
    plan.AppendTableLine(table.GetName(), text);
    text += "BEGIN\n";
    const CzoTable::Impl& rows = *table.m_impl;
    for (std::size_t r = 0; r < rows.RowCount(); ++r) {
        const kovra::detail::TableRow row = rows.Row(r);
        text += '\t';
        const std::size_t rowStart = text.size();
        kovra::detail::AppendRowText(row, text);
        kovra::detail::QuoteFirstFieldWhereNeeded(text, rowStart, row.empty() ? 0 : row[0].Length());
        text += '\n';
        if (!writePiece(kPieceSize)) {
            return false;
        }
    }
    text += "END\n\n";
    return true;
}

bool CzoTableFile::Impl::Save(const CzoTableFile& owner)
{
    if (!file) {
        lastError.Set("no file is open");
        return false;
    }
    // Nothing can be written through a read-only open; the file keeps its content.
    if (readOnly) {
        lastError.Set("the file is open for reading only");
        return false;
    }
    // The list goes into a new file beside the old one, which it replaces when whole.
    bool begun = false;
    const auto append = [&](std::string_view text) {
        if ((!begun && !file->Begin()) || !file->Append(text)) {
            lastError.Set(file->Failure());
            return false;
        }
        begun = true;
        return true;
    };
    if (!WriteTables(owner, append)) {
        return false;
    }
    if (!file->Commit()) {
        lastError.Set(file->Failure());
        return false;
    }
    lastError.Clear();
    return true;
}

CzoTableFile::CzoTableFile() : m_impl(std::make_unique<Impl>()) {}

CzoTableFile::~CzoTableFile() = default;

bool CzoTableFile::Open(const char* name, bool exclusive, bool readOnly)
try {
    const kovra::detail::MemberScope scope;
    m_impl->readFailed = false;
    if (!name || m_impl->file || !kovra::platform::FileExists(name)) {
        m_impl->lastError.Set(!name ? "no file name" : m_impl->file ? "a file is open already" : "no such file");
        return false;
    }
    // Until the whole file is read: when memory runs out or reading fails part-way, the
    // tables read so far go again and no file stays open, so the object is as it was.
    struct Attempt {
        Impl& impl;
        std::size_t tablesBefore;
        bool done = false;
        ~Attempt()
        {
            if (!done) {
                impl.file.reset();
                impl.exclusive = true;
                impl.readOnly = false;
                impl.tables.resize(tablesBefore);
                impl.index.Invalidate();
            }
        }
    } attempt{*m_impl, m_impl->tables.size()};
    using kovra::platform::OpenMode;
    using kovra::platform::Share;
    if (!m_impl->Hold(name, readOnly ? OpenMode::Read : OpenMode::Update,
                      exclusive ? Share::DenyWrite : Share::DenyNone, "the file cannot be opened")) {
        return false;
    }
    if (!m_impl->Read()) {
        return false;
    }
    m_impl->exclusive = exclusive;
    m_impl->readOnly = readOnly;
    attempt.done = true;
    m_impl->lastError.Clear();
    return true;
} catch (...) {
    return kovra::detail::Failure(m_impl->lastError, false);
}

bool CzoTableFile::Create(const char* name)
try {
    const kovra::detail::MemberScope scope;
    if (!name) {
        m_impl->lastError.Set("no file name");
        return false;
    }
    if (m_impl->file) {
        Close(false);
    }
    if (!m_impl->Hold(name, kovra::platform::OpenMode::Create, kovra::platform::Share::DenyWrite,
                      "the file cannot be created")) {
        return false;
    }
    m_impl->exclusive = true;
    m_impl->readOnly = false;
    m_impl->lastError.Clear();
    return true;
} catch (...) {
    return kovra::detail::Failure(m_impl->lastError, false);
}

bool CzoTableFile::Save()
try {
    const kovra::detail::MemberScope scope;
    return m_impl->Save(*this);
} catch (...) {
    return kovra::detail::Failure(m_impl->lastError, false);
}

void CzoTableFile::Close(bool save)
{
    if (m_impl->file) {
        // A refused save keeps everything, so the host can tell (IsOpen) and still act.
        if (save && !Save()) {
            return;
        }
        m_impl->file.reset();
    }
    m_impl->Init();
}

const char* CzoTableFile::GetLastErrorText() const { return m_impl->lastError.Text(); }

bool CzoTableFile::IsOpen() const { return m_impl->file != nullptr; }
bool CzoTableFile::IsExclusive() const { return m_impl->exclusive; }
bool CzoTableFile::IsReadOnly() const { return m_impl->readOnly; }

CzoTable* CzoTableFile::AddTableFront(const char* name)
try {
    const kovra::detail::MemberScope scope;
    return m_impl->AddTable(name, false);
} catch (...) {
    return kovra::detail::Failure<CzoTable*>(nullptr);
}

bool CzoTableFile::AddTableFront(CzoTable* table)
try {
    const kovra::detail::MemberScope scope;
    return m_impl->Adopt(table, false);
} catch (...) {
    return kovra::detail::Failure(false);
}

CzoTable* CzoTableFile::AddTableTail(const char* name)
try {
    const kovra::detail::MemberScope scope;
    return m_impl->AddTable(name, true);
} catch (...) {
    return kovra::detail::Failure<CzoTable*>(nullptr);
}

bool CzoTableFile::AddTableTail(CzoTable* table)
try {
    const kovra::detail::MemberScope scope;
    return m_impl->Adopt(table, true);
} catch (...) {
    return kovra::detail::Failure(false);
}

CzoTable* CzoTableFile::GetTable(int index) const
{
    if (index < 0 || index >= GetTableCount()) {
        return nullptr;
    }
    return m_impl->tables[static_cast<std::size_t>(index)].get();
}

CzoTable* CzoTableFile::GetTable(const char* name) const
try {
    const kovra::detail::MemberScope scope;
    return m_impl->Find(name);
} catch (...) {
    return kovra::detail::Failure<CzoTable*>(nullptr);
}

int CzoTableFile::GetTableCount() const { return static_cast<int>(m_impl->tables.size()); }

CzoTable* CzoTableFile::RemoveTable(const char* name)
{
    CzoTable* found = GetTable(name);
    if (!found) {
        return nullptr;
    }
    m_impl->index.Remove(found);
    auto& tables = m_impl->tables;
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (it->get() == found) {
            it->release();
            tables.erase(it);
            break;
        }
    }
    found->m_impl->watcher = nullptr;
    return found;
}

void CzoTableFile::DeleteTable(const char* name)
{
    std::unique_ptr<CzoTable> removed(RemoveTable(name));
}

namespace kovra::detail {

bool TableFileAccess::HoldForReplace(CzoTableFile& file, const char* name)
{
    if (!name) {
        file.m_impl->lastError.Set("no file name");
        return false;
    }
    if (file.m_impl->file) {
        file.Close(false);
    }
    if (!file.m_impl->Hold(name, kovra::platform::OpenMode::Replace, kovra::platform::Share::DenyWrite,
                           "the file cannot be written")) {
        return false;
    }
    file.m_impl->exclusive = true;
    file.m_impl->readOnly = false;
    file.m_impl->lastError.Clear();
    return true;
}

bool TableFileAccess::SaveTables(CzoTableFile& file, TableSource& source)
{
    CzoTableFile::Impl& impl = *file.m_impl;
    if (!impl.file || !impl.file->Begin()) {
        impl.lastError.Set(impl.file ? impl.file->Failure() : "no file is open");
        return false;
    }
    kovra::platform::TextFile& out = *impl.file;
    std::string text;
    const auto writePiece = [&](std::size_t atLeast) {
        if (text.size() < atLeast) {
            return true;
        }
        const bool written = out.Append(text);
        text.clear();
        return written;
    };
    while (std::unique_ptr<CzoTable> table = source.Next()) {
        if (!table->GetName()) {
            continue;  // never written
        }
        kovra::detail::TableTextPlan plan;
        kovra::detail::ContentRefusal refusal;
        if (!plan.CheckTable(*table, refusal)) {
            impl.lastError.Set(refusal.Describe());
            return false;  // what was written is dropped with the open
        }
        if (!CzoTableFile::Impl::WriteTable(plan, *table, text, writePiece)) {
            impl.lastError.Set(out.Failure());
            return false;
        }
    }
    if (!writePiece(0) || !out.Commit()) {
        impl.lastError.Set(out.Failure());
        return false;
    }
    impl.lastError.Clear();
    return true;
}

bool TableFileAccess::ReadFailed(const CzoTableFile& file) { return file.m_impl->readFailed; }

std::size_t TableFileAccess::BytesRead(const CzoTableFile& file) { return file.m_impl->bytesRead; }

void TableFileAccess::ReadText(CzoTableFile& file, std::string_view bytes)
{
    BufferLines lines(bytes);
    file.m_impl->ReadLines(lines);
}

bool TableFileAccess::RenderText(CzoTableFile& file, std::string& text)
{
    text.clear();
    const auto append = [&](std::string_view piece) {
        text.append(piece);
        return true;
    };
    if (!file.m_impl->WriteTables(file, append)) {
        return false;
    }
    file.m_impl->lastError.Clear();
    return true;
}

bool TableFileAccess::ReplaceText(CzoTableFile& file, std::string_view text, bool exactBytes)
{
    CzoTableFile::Impl& impl = *file.m_impl;
    if (!impl.file || impl.readOnly) {
        impl.lastError.Set(!impl.file ? "no file is open" : "the file is open for reading only");
        return false;
    }
    const platform::LineEnds ends = exactBytes ? platform::LineEnds::AsWritten : platform::LineEnds::CrLf;
    if (!impl.file->Begin(ends) || !impl.file->Append(text) || !impl.file->Commit()) {
        impl.lastError.Set(impl.file->Failure());
        return false;
    }
    impl.lastError.Clear();
    return true;
}

}  // namespace kovra::detail
