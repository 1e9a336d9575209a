// Reading and writing the defaults file: one table per component, one row per rule
// holding the rule's file name and condition text.

#include "components/component_impl.h"
#include "components/registry_impl.h"
#include "tables/table_file_access.h"

namespace {

const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}

void ReadRules(const CzoTable& table, CKovraComponent& component)
{
    const int rows = table.GetRowCount();
    for (int row = 1; row <= rows; ++row) {
        const char* file = TextOrEmpty(table.GetField(row, 1));
        const char* condition = TextOrEmpty(table.GetField(row, 2));
        if (*file || *condition) {
            component.InsertItem(file, condition, nullptr);
        }
    }
}

void WriteRules(const CKovraComponent& component, CzoTable& table)
{
    const int count = component.GetItemCount();
    for (int i = 0; i < count; ++i) {
        CKovraComponentItem* rule = component.GetItem(i);
        table.SetField(i + 1, 1, rule->GetFile());
        table.SetField(i + 1, 2, rule->GetCondition().GetCondition());
    }
}

}  // namespace

bool CKovraDefault::OpenDefault(const char* path)
{
    CzoTableFile tableFile;
    if (!tableFile.Open(path, false, true)) {
        return false;
    }
    m_impl->file.Assign(path);
    m_impl->components.clear();
    m_impl->byName.Invalidate();
    // The table file has already given every table a distinct, non-empty name.
    const int tables = tableFile.GetTableCount();
    m_impl->components.reserve(static_cast<std::size_t>(tables));
    for (int i = 0; i < tables; ++i) {
        const CzoTable* table = tableFile.GetTable(i);
        auto component = std::make_unique<CKovraComponent>(table->GetName());
        component->m_impl->nameWatcher = &m_impl->byName;
        ReadRules(*table, *component);
        m_impl->components.push_back(std::move(component));
    }
    tableFile.Close(false);
    return true;
}

bool CKovraDefault::SaveDefault(const char* path)
{
    CzoTableFile tableFile;
    if (!kovra::detail::TableFileAccess::HoldForReplace(tableFile, path)) {
        return false;
    }
    m_impl->file.Assign(path);
    for (const auto& component : m_impl->components) {
        // Null for a component without a name and for a name an earlier table already
        // has: the file cannot hold either, so it is left out.
        if (CzoTable* table = tableFile.AddTableTail(component->GetName())) {
            WriteRules(*component, *table);
        }
    }
    const bool saved = tableFile.Save();
    tableFile.Close(false);
    return saved;
}
