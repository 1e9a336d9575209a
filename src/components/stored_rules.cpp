#include "components/stored_rules.h"

#include <cstring>
#include <functional>

namespace kovra::detail {

void RuleTexts::Add(std::string_view file, std::string_view condition)
{
    file = file.substr(0, file.find('\0'));
    condition = condition.substr(0, condition.find('\0'));
    const Row row{m_text.size(), file.size(), m_text.size() + file.size() + 1};
    m_rows.reserve(m_rows.size() + 1);
    m_text.append(file).push_back('\0');
    m_text.append(condition).push_back('\0');
    m_rows.push_back(row);
    m_fileBytes += file.empty() ? 0 : file.size() + 1;
}

void RuleTexts::Clear() noexcept
{
    m_text.clear();
    m_rows.clear();
    m_fileBytes = 0;
}

const char* RuleTexts::File(std::size_t row) const noexcept
{
    return m_rows[row].fileLength == 0 ? nullptr : m_text.data() + m_rows[row].file;
}

void RuleStore::Reserve(const RuleTexts& texts)
{
    const std::size_t size = texts.Count() * StoredRuleSize() + texts.FileBytes();
    std::unique_ptr<unsigned char[]> block(size ? new unsigned char[size] : nullptr);
    m_rules.reserve(m_rules.size() + texts.Count());
    m_block = std::move(block);
    m_rulesReserved = texts.Count();
}

CKovraComponentItem* RuleStore::Build(const RuleTexts& texts, std::size_t row)
{
    char* file = nullptr;
    if (const char* text = texts.File(row)) {
        const std::size_t bytes = std::strlen(text) + 1;
        file = reinterpret_cast<char*>(m_block.get() + m_rulesReserved * StoredRuleSize() + m_fileBytesUsed);
        std::memcpy(file, text, bytes);
        m_fileBytesUsed += bytes;
    }
    CKovraComponentItem* rule =
        MakeStoredRule(m_block.get() + m_rulesBuilt * StoredRuleSize(), file, texts.Condition(row));
    ++m_rulesBuilt;
    return rule;
}

bool RuleStore::Holds(const CKovraComponentItem* rule) const noexcept
{
    const std::less<const void*> before;
    const void* start = m_block.get();
    const void* end = m_block.get() + m_rulesBuilt * StoredRuleSize();
    return !before(rule, start) && before(rule, end);
}

void RuleStore::Release(std::unique_ptr<CKovraComponentItem>& rule) noexcept
{
    if (rule && Holds(rule.get())) {
        rule.release()->~CKovraComponentItem();
    }
}

void RuleStore::ReleaseAll() noexcept
{
    if (!m_block) {
        return;
    }
    // Last first, as the registry destroys its components: see ~CKovraDefault.
    for (auto rule = m_rules.rbegin(); rule != m_rules.rend(); ++rule) {
        Release(*rule);
    }
    m_block.reset();
    m_rulesBuilt = 0;
    m_fileBytesUsed = 0;
    m_rulesReserved = 0;
}

}  // namespace kovra::detail
