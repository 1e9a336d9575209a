#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/fold.h"
#include "foundation/name_index.h"
#include "foundation/trim.h"
#include "kovra/zo.h"
#include "platform/text_file.h"
#include "tables/table_file_access.h"
#include "tables/table_impl.h"

namespace {

// Whether the line begins with the keyword, A-Z folded.
bool StartsWithKeyword(const std::string& line, std::string_view keyword)
{
    return line.size() >= keyword.size() &&
           kovra::detail::CompareFolded(std::string_view(line).substr(0, keyword.size()),
                                        keyword) == 0;
}

// Trims white space off both ends of a text held in a string, in place.
void TrimLine(std::string& line)
{
    kovra::detail::TrimWhiteSpace(line.data());
    line.resize(std::strlen(line.c_str()));
}

}  // namespace

struct CzoTableFile::Impl {
    std::unique_ptr<kovra::platform::TextFile> file;
    bool exclusive = true;
    bool readOnly = false;
    // Declared before the tables, which point at it, so it outlives them.
    kovra::detail::FoldedNameIndex<CzoTable> index;
    std::deque<std::unique_ptr<CzoTable>> tables;
    // Why the last open or save failed, and whether it was a read error.
    std::string failure;
    bool readFailed = false;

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

    bool Hold(const char* name, kovra::platform::OpenMode mode, kovra::platform::Share share);
    bool Read();
    bool Save();
    bool Failed(std::string reason)
    {
        failure = std::move(reason);
        return false;
    }
};

bool CzoTableFile::Impl::Hold(const char* name, kovra::platform::OpenMode mode, kovra::platform::Share share)
{
    readFailed = false;
    failure.clear();
    if (!name) {
        return Failed("no file name");
    }
    file = kovra::platform::TextFile::Open(name, mode, share, &failure);
    return file != nullptr;
}

// Appends the file's tables; false on a read error, with every table it added removed
// again, so the list is as it was.
bool CzoTableFile::Impl::Read()
{
    const std::size_t before = tables.size();
    enum class Step { LookingForTable, LookingForBegin, InBody };
    Step step = Step::LookingForTable;
    CzoTable* table = nullptr;
    std::string line;
    kovra::platform::ReadResult got;
    while ((got = file->ReadLine(line)) == kovra::platform::ReadResult::Line) {
        TrimLine(line);
        switch (step) {
        case Step::LookingForTable:
            if (StartsWithKeyword(line, "TABLE")) {
                std::string name = line.substr(5);
                kovra::detail::TrimWhiteSpace(name.data());
                kovra::detail::TrimChar(name.data(), '"');
                if (*name.c_str() && (table = AddTable(name.c_str(), true)) != nullptr) {
                    step = Step::LookingForBegin;
                }
            }
            break;
        case Step::LookingForBegin:
            if (StartsWithKeyword(line, "BEGIN")) {
                step = Step::InBody;
            }
            break;
        case Step::InBody:
            if (StartsWithKeyword(line, "//")) {
                break;
            }
            if (StartsWithKeyword(line, "END")) {
                step = Step::LookingForTable;
                break;
            }
            table->AddRow(line.c_str());
            break;
        }
    }
    if (got == kovra::platform::ReadResult::End) {
        return true;
    }
    readFailed = true;
    failure = file->Failure();
    while (tables.size() > before) {
        index.Remove(tables.back().get());
        tables.pop_back();
    }
    return false;
}

bool CzoTableFile::Impl::Save()
{
    failure.clear();
    if (!file) {
        return Failed("no file open");
    }
    // Nothing can be written through a read-only open; the file keeps its content.
    if (readOnly) {
        return true;
    }
    // The list goes into a new file beside the old one, which it replaces when whole.
    if (!file->Begin()) {
        return Failed(file->Failure());
    }
    // Written in pieces of about this size, so a large list is never held twice as text.
    constexpr std::size_t kPieceSize = 1 << 20;
    std::string text;
    const auto writePiece = [&](std::size_t atLeast) {
        if (text.size() < atLeast) {
            return true;
        }
        const bool written = file->Append(text);
        text.clear();
        return written || Failed(file->Failure());
    };
    for (const auto& table : tables) {
        const char* name = table->GetName();
        if (!name) {
            continue;
        }
        text += "TABLE ";
        text += name;
        text += "\nBEGIN\n";
        for (const kovra::detail::TableRow& row : table->m_impl->rows) {
            text += '\t';
            kovra::detail::AppendRowText(row, text);
            text += '\n';
            if (!writePiece(kPieceSize)) {
                return false;
            }
        }
        text += "END\n\n";
    }
    return writePiece(0) && (file->Commit() || Failed(file->Failure()));
}

CzoTableFile::CzoTableFile() : m_impl(std::make_unique<Impl>()) {}

CzoTableFile::~CzoTableFile() = default;

bool CzoTableFile::Open(const char* name, bool exclusive, bool readOnly)
{
    if (!name || m_impl->file || !kovra::platform::FileExists(name)) {
        m_impl->readFailed = false;
        return m_impl->Failed(!name ? "no file name" : m_impl->file ? "a file is already open" : "no such file");
    }
    using kovra::platform::OpenMode;
    using kovra::platform::Share;
    if (!m_impl->Hold(name, readOnly ? OpenMode::Read : OpenMode::Update,
                      exclusive ? Share::DenyWrite : Share::DenyNone)) {
        return false;
    }
    if (!m_impl->Read()) {
        m_impl->file.reset();
        return false;
    }
    m_impl->exclusive = exclusive;
    m_impl->readOnly = readOnly;
    return true;
}

bool CzoTableFile::Create(const char* name)
{
    if (!name) {
        return false;
    }
    if (m_impl->file) {
        Close(false);
    }
    return m_impl->Hold(name, kovra::platform::OpenMode::Create, kovra::platform::Share::DenyWrite);
}

bool CzoTableFile::Save() { return m_impl->Save(); }

void CzoTableFile::Close(bool save)
{
    if (m_impl->file) {
        if (save) {
            m_impl->Save();
        }
        m_impl->file.reset();
    }
    m_impl->Init();
}

bool CzoTableFile::IsOpen() const { return m_impl->file != nullptr; }
bool CzoTableFile::IsExclusive() const { return m_impl->exclusive; }
bool CzoTableFile::IsReadOnly() const { return m_impl->readOnly; }

CzoTable* CzoTableFile::AddTableFront(const char* name) { return m_impl->AddTable(name, false); }
bool CzoTableFile::AddTableFront(CzoTable* table) { return m_impl->Adopt(table, false); }
CzoTable* CzoTableFile::AddTableTail(const char* name) { return m_impl->AddTable(name, true); }
bool CzoTableFile::AddTableTail(CzoTable* table) { return m_impl->Adopt(table, true); }

CzoTable* CzoTableFile::GetTable(int index) const
{
    if (index < 0 || index >= GetTableCount()) {
        return nullptr;
    }
    return m_impl->tables[static_cast<std::size_t>(index)].get();
}

CzoTable* CzoTableFile::GetTable(const char* name) const { return m_impl->Find(name); }

int CzoTableFile::GetTableCount() const { return static_cast<int>(m_impl->tables.size()); }

CzoTable* CzoTableFile::RemoveTable(const char* name)
{
    CzoTable* found = m_impl->Find(name);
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
        return false;
    }
    if (file.m_impl->file) {
        file.Close(false);
    }
    return file.m_impl->Hold(name, kovra::platform::OpenMode::Replace, kovra::platform::Share::DenyWrite);
}

bool TableFileAccess::ReadFailed(const CzoTableFile& file) { return file.m_impl->readFailed; }

const std::string& TableFileAccess::Failure(const CzoTableFile& file) { return file.m_impl->failure; }

}  // namespace kovra::detail
