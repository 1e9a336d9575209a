#include "components/stored_rules.h"

#include <algorithm>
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

namespace {

const std::less<const void*> kBefore;

}  // namespace

void RuleStore::Reserve(const RuleTexts& texts)
{
    const std::size_t count = texts.Count();
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[count * StoredRuleSize() + texts.FileBytes()]);
    // The list grows by doubling, so that a long table read block by block is not
    // copied at each block; a table of the usual size gets the room it needs.
    const std::size_t needed = m_rules.size() + count;
    if (needed > m_rules.capacity()) {
        m_rules.reserve(m_blocks.empty() ? needed : std::max(needed, 2 * m_rules.capacity()));
    }
    m_blocks.reserve(m_blocks.size() + 1);
    const auto place = std::upper_bound(m_blocks.begin(), m_blocks.end(), bytes.get(),
                                        [](const unsigned char* start, const Block& block) {
                                            return kBefore(start, block.bytes.get());
                                        });
    Block& block = *m_blocks.insert(place, Block{std::move(bytes), 0});
    m_building = block.bytes.get();
    m_buildingRules = &block.rulesBuilt;
    m_rulesReserved = count;
    m_fileBytesUsed = 0;
}

CKovraComponentItem* RuleStore::Build(const RuleTexts& texts, std::size_t row)
{
    char* file = nullptr;
    if (const char* text = texts.File(row)) {
        const std::size_t bytes = std::strlen(text) + 1;
        file = reinterpret_cast<char*>(m_building + m_rulesReserved * StoredRuleSize() + m_fileBytesUsed);
        std::memcpy(file, text, bytes);
        m_fileBytesUsed += bytes;
    }
    CKovraComponentItem* rule = MakeStoredRule(m_building + *m_buildingRules * StoredRuleSize(), file, texts.Condition(row));
    ++*m_buildingRules;
    return rule;
}

bool RuleStore::Holds(const CKovraComponentItem* rule) const noexcept
{
    // The last block that starts at or before the rule.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), static_cast<const void*>(rule),
                                        [](const void* address, const Block& block) {
                                            return kBefore(address, block.bytes.get());
                                        });
    if (after == m_blocks.begin()) {
        return false;
    }
    const Block& block = *(after - 1);
    return kBefore(rule, block.bytes.get() + block.rulesBuilt * StoredRuleSize());
}

void RuleStore::Release(std::unique_ptr<CKovraComponentItem>& rule) noexcept
{
    if (rule && Holds(rule.get())) {
        rule.release()->~CKovraComponentItem();
    }
}

void RuleStore::ReleaseAll() noexcept
{
    if (m_blocks.empty()) {
        return;
    }
    // Last first, as the registry destroys its components: see ~CKovraDefault.
    for (auto rule = m_rules.rbegin(); rule != m_rules.rend(); ++rule) {
        Release(*rule);
    }
    m_blocks.clear();
    m_building = nullptr;
    m_buildingRules = nullptr;
    m_rulesReserved = 0;
    m_fileBytesUsed = 0;
}

}  // namespace kovra::detail
