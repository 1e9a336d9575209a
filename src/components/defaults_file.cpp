// Reading and writing the defaults file: one table per component, one row per rule
// holding the rule's file name and condition text.

#include "components/component_impl.h"
#include "components/registry_impl.h"

#include <string>
#include <utility>

#include "tables/table_text.h"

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

// Where a rule or a name cannot be saved, in the registry's own terms.
std::string DescribeRefusal(const kovra::detail::ContentRefusal& refusal)
{
    std::string text = "component \"" + refusal.table + '"';
    if (refusal.row == 0) {
        return text + ": the name " + refusal.what;
    }
    text += ", rule " + std::to_string(refusal.row) + ": ";
    switch (refusal.field) {
    case 0:
        return text + "the rule " + refusal.what;
    case 1:
        return text + "the file name " + refusal.what;
    default:
        return text + "the condition " + refusal.what;
    }
}

}  // namespace

bool CKovraDefault::OpenDefault(const char* path)
try {
    const kovra::detail::MemberScope scope;
    CzoTableFile tableFile;
    if (!tableFile.Open(path, false, true)) {
        m_impl->lastError.Set(tableFile.GetLastErrorText());
        return false;
    }
    // Built aside and swapped in, so that running out of memory changes nothing.
    // The table file has already given every table a distinct, non-empty name.
    std::vector<std::unique_ptr<CKovraComponent>> components;
    const int tables = tableFile.GetTableCount();
    components.reserve(static_cast<std::size_t>(tables));
    for (int i = 0; i < tables; ++i) {
        const CzoTable* table = tableFile.GetTable(i);
        auto component = std::make_unique<CKovraComponent>(table->GetName());
        ReadRules(*table, *component);
        components.push_back(std::move(component));
    }
    tableFile.Close(false);
    kovra::detail::OwnedText file(path);
    for (const auto& component : components) {
        component->m_impl->nameWatcher = &m_impl->byName;
    }
    m_impl->file = std::move(file);
    m_impl->components.swap(components);
    m_impl->byName.Invalidate();
    m_impl->lastError.Clear();
    return true;
} catch (...) {
    return kovra::detail::Failure(m_impl->lastError, false);
}

bool CKovraDefault::SaveDefault(const char* path)
try {
    const kovra::detail::MemberScope scope;
    if (!path) {
        m_impl->lastError.Set("no file name");
        return false;
    }
    // The whole content is built and checked before the file is touched, so a
    // refusal leaves the old file as it was.
    CzoTableFile tableFile;
    for (const auto& component : m_impl->components) {
        // Null for a component without a name and for a name an earlier table
        // already has: the file cannot hold either, so it is left out.
        if (CzoTable* table = tableFile.AddTableTail(component->GetName())) {
            WriteRules(*component, *table);
        }
    }
    kovra::detail::TableTextPlan plan;
    kovra::detail::ContentRefusal refusal;
    if (!plan.Check(tableFile, refusal)) {
        m_impl->lastError.Set(DescribeRefusal(refusal));
        return false;
    }
    if (!tableFile.Create(path)) {
        m_impl->lastError.Set(tableFile.GetLastErrorText());
        return false;
    }
    m_impl->file.Assign(path);
    const bool saved = tableFile.Save();
    m_impl->lastError.Set(tableFile.GetLastErrorText());
    tableFile.Close(false);
    return saved;
} catch (...) {
    return kovra::detail::Failure(m_impl->lastError, false);
}

const char* CKovraDefault::GetLastErrorText() const
{
    return m_impl->lastError.Text();
}
