// Reading and writing the defaults file: one table per component, one row per rule
// holding the rule's file name and condition text.

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/component_impl.h"
#include "components/folded_name_set.h"
#include "components/registry_impl.h"
#include "components/stored_rules.h"
#include "foundation/trim.h"
#include "tables/row_reader.h"
#include "tables/table_file_access.h"
#include "tables/table_text.h"

namespace {

// Builds the components while the file is read: one per table, a table whose name
// an earlier one has (A-Z folded) left out as the table file leaves it out, and a rule
// per row that names a file or a condition (fields 1 and 2).
struct ComponentBuilder final : kovra::detail::ReaderHandler {
    // Gives a component the rules of its table; the reading registry may reach inside.
    using AppendRules = void (*)(CKovraComponent& component, const kovra::detail::RuleTexts& texts);

    explicit ComponentBuilder(AppendRules append) : appendRules(append) {}

    bool StartTable(std::string_view name) override
    {
        FinishComponent();
        if (!names.Insert(name)) {
            return false;
        }
        text.assign(name);
        components.push_back(std::make_unique<CKovraComponent>(text.c_str()));
        return true;
    }

    void Line(const kovra::detail::ReaderLine& line) override
    {
        if (line.kind != kovra::detail::LineKind::Row) {
            return;
        }
        const std::string_view file = line.fieldCount > 0 ? line.fields[0].text : std::string_view();
        const std::string_view condition = line.fieldCount > 1 ? line.fields[1].text : std::string_view();
        if (!file.empty() || !condition.empty()) {
            rows.Add(file, condition);
            if (rows.Count() == kovra::detail::RuleStore::kRowsPerBlock) {
                FinishComponent();
            }
        }
    }

    // The rows are kept until the table ends (or fill a block), so that its rules are
    // built together.
    void FinishComponent()
    {
        if (rows.Count() > 0) {
            appendRules(*components.back(), rows);
            rows.Clear();
        }
    }

    AppendRules appendRules;
    std::vector<std::unique_ptr<CKovraComponent>> components;
    kovra::detail::FoldedNameSet names;
    std::string text;  // a zero-terminated copy of the name being handed on
    kovra::detail::RuleTexts rows;  // of the last component
};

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

using Components = std::vector<std::unique_ptr<CKovraComponent>>;

// Which components the file takes: a table per component, none for a component
// without a name or with a name an earlier table has (A-Z folded), as the table file
// leaves those out. Sets oneAtATime false when a kept name begins or ends with white
// space: only such a name can read back as another's, so that its TABLE line (quoted or
// not) depends on the other names, and the whole list must be checked and written
// together.
std::vector<bool> KeptComponents(const Components& components, bool& oneAtATime)
{
    std::vector<bool> kept;
    kept.reserve(components.size());
    kovra::detail::FoldedNameSet names;
    oneAtATime = true;
    for (const auto& component : components) {
        const char* name = component->GetName();
        kept.push_back(name && names.Insert(name));
        if (kept.back() && kovra::detail::TrimmedWhiteSpace(name).size() != std::strlen(name)) {
            oneAtATime = false;
        }
    }
    return kept;
}

// Hands the save the components' tables one at a time, made as the check made them.
class ComponentTables final : public kovra::detail::TableSource {
public:
    ComponentTables(const Components& components, const std::vector<bool>& kept) : m_components(components), m_kept(kept)
    {
    }
    std::unique_ptr<CzoTable> Next() override
    {
        while (m_next < m_components.size() && !m_kept[m_next]) {
            ++m_next;
        }
        if (m_next == m_components.size()) {
            return nullptr;
        }
        const CKovraComponent& component = *m_components[m_next++];
        auto table = std::make_unique<CzoTable>(component.GetName());
        WriteRules(component, *table);
        return table;
    }

private:
    const Components& m_components;
    const std::vector<bool>& m_kept;
    std::size_t m_next = 0;
};

}  // namespace

bool CKovraDefault::OpenDefault(const char* path)
try {
    const kovra::detail::MemberScope scope;
    // Built aside and swapped in, so that a file that cannot be read, or memory running
    // out, changes nothing.
    ComponentBuilder builder(
        [](CKovraComponent& component, const kovra::detail::RuleTexts& texts) { component.m_impl->AppendRead(texts); });
    std::string failure;
    if (!kovra::detail::ReadTableFile(path, builder, failure)) {
        m_impl->lastError.Set(failure);
        return false;
    }
    builder.FinishComponent();
    kovra::detail::OwnedText file(path);
    for (const auto& component : builder.components) {
        component->m_impl->nameWatcher = &m_impl->byName;
    }
    m_impl->file = std::move(file);
    m_impl->components.swap(builder.components);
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
    // The whole content is checked before the file is touched, so a refusal leaves
    // the old file as it was. Where the tables can be checked one by one, each is
    // made, checked and dropped, then made again and written: a save holds one table,
    // not a copy of the registry.
    bool oneAtATime = true;
    const std::vector<bool> kept = KeptComponents(m_impl->components, oneAtATime);
    CzoTableFile tableFile;
    kovra::detail::ContentRefusal refusal;
    bool holds = true;
    if (oneAtATime) {
        ComponentTables tables(m_impl->components, kept);
        while (holds) {
            const std::unique_ptr<CzoTable> table = tables.Next();
            if (!table) {
                break;
            }
            kovra::detail::TableTextPlan plan;
            holds = plan.CheckTable(*table, refusal);
        }
    } else {
        for (std::size_t c = 0; c < kept.size(); ++c) {
            CzoTable* table = kept[c] ? tableFile.AddTableTail(m_impl->components[c]->GetName()) : nullptr;
            if (table) {
                WriteRules(*m_impl->components[c], *table);
            }
        }
        kovra::detail::TableTextPlan plan;
        holds = plan.Check(tableFile, refusal);
    }
    if (!holds) {
        m_impl->lastError.Set(DescribeRefusal(refusal));
        return false;
    }
    if (!kovra::detail::TableFileAccess::HoldForReplace(tableFile, path)) {
        m_impl->lastError.Set(tableFile.GetLastErrorText());
        return false;
    }
    m_impl->file.Assign(path);
    bool saved = false;
    if (oneAtATime) {
        ComponentTables tables(m_impl->components, kept);
        saved = kovra::detail::TableFileAccess::SaveTables(tableFile, tables);
    } else {
        saved = tableFile.Save();
    }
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
