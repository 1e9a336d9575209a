/*
 * Gathers the rows of a table as text, then builds their rules in one block of memory laid out as
 * rules, conditions and file names. Rows are added first, since Reserve sizes the block from their
 * totals; Build then takes them in order through the cursor. Once listed, a rule is recognised as
 * stored by its address alone, which is how Release decides whether to destroy it in place or
 * leave it to its list entry.
 */
#include "components/stored_rules.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "conditions/condition_internals.h"

namespace kovra::detail {

void RuleTexts::Add(std::string_view file, std::string_view condition)
{
    // Without a zero byte, find gives npos and substr keeps the whole text.
    file = file.substr(0, file.find('\0'));
    condition = condition.substr(0, condition.find('\0'));
    // Offsets rather than pointers, as m_text may move when it grows. A first row with file
    // "abcde" and condition "x" gets file 0, length 5 and condition 6, and the next row starts at
    // 8.
    const Row row{m_text.size(), file.size(), m_text.size() + file.size() + 1};
    m_rows.reserve(m_rows.size() + 1);
    m_text.append(file).push_back('\0');
    m_text.append(condition).push_back('\0');
    m_rows.push_back(row);
    // An empty name counts nothing because File gives null for it and Build then copies no bytes.
    m_fileBytes += file.empty() ? 0 : file.size() + 1;
    m_conditionBytes += ConditionInternals::PlacedSize(condition.size());
}

void RuleTexts::Clear() noexcept
{
    m_text.clear();
    m_rows.clear();
    m_fileBytes = 0;
    m_conditionBytes = 0;
}

const char* RuleTexts::File(std::size_t row) const noexcept
{
    return m_rows[row].fileLength == 0 ? nullptr : m_text.data() + m_rows[row].file;
}

namespace {

// Gives a total order even for addresses in different blocks, which the built-in comparison does
// not promise.
const std::less<const void*> kBefore;

}  // namespace

RuleStore::BlockCursor RuleStore::Reserve(const RuleTexts& texts)
{
    const std::size_t count = texts.Count();
    std::unique_ptr<unsigned char[]> bytes(
        new unsigned char[count * StoredRuleSize() + texts.ConditionBytes() + texts.FileBytes()]);
    // The list grows by doubling, so that a long table read block by block is not
    // copied at each block; a table of the usual size gets the room it needs.
    const std::size_t needed = m_rules.size() + count;
    if (needed > m_rules.capacity()) {
        // With 1024 rules listed in a capacity of 1024, another 1024 rows reserve 2048; the next
        // 1024 need 3072 and reserve 4096.
        m_rules.reserve(m_first.bytes ? std::max(needed, 2 * m_rules.capacity()) : needed);
    }
    Block* block = &m_first;
    if (m_first.bytes) {
        if (m_more.size() == m_more.capacity()) {
            m_more.reserve(2 * m_more.size() + 1);
        }
        const auto place = std::upper_bound(m_more.begin(), m_more.end(), bytes.get(),
                                            [](const unsigned char* start, const Block& other) {
                                                return kBefore(start, other.bytes.get());
                                            });
        block = &*m_more.insert(place, Block{nullptr, 0});  // room reserved: cannot throw
    }
    block->bytes = std::move(bytes);
    // The cursor points at the block's own count, and a later Reserve may shift the entries of
    // m_more, so one block's rules must be built before the next is reserved.
    return BlockCursor{block->bytes.get(), &block->rulesBuilt, count, 0,
                       count * StoredRuleSize() + texts.ConditionBytes(), 0};
}

CKovraComponentItem* RuleStore::Build(BlockCursor& cursor, const RuleTexts& texts, std::size_t row)
{
    char* file = nullptr;
    if (const char* text = texts.File(row)) {
        const std::size_t bytes = std::strlen(text) + 1;
        file = reinterpret_cast<char*>(cursor.bytes + cursor.fileBytesAt + cursor.fileBytesUsed);
        std::memcpy(file, text, bytes);
        cursor.fileBytesUsed += bytes;
    }
    const char* condition = texts.Condition(row);
    // Placed after the rules, each at a multiple of 8 (StoredRuleSize is one).
    unsigned char* conditionPlace = cursor.bytes + cursor.rulesReserved * StoredRuleSize() + cursor.conditionBytesUsed;
    CKovraComponentItem* rule =
        MakeStoredRule(cursor.bytes + *cursor.rulesBuilt * StoredRuleSize(), file, condition, conditionPlace);
    // The same measure that Add summed into ConditionBytes, so the conditions end no later than
    // the file names begin.
    cursor.conditionBytesUsed += ConditionInternals::PlacedSize(std::strlen(condition));
    // Counted only once the rule exists, since BlockHolds treats the counted places as rules.
    ++*cursor.rulesBuilt;
    return rule;
}

bool RuleStore::BlockHolds(const Block& block, const CKovraComponentItem* rule) noexcept
{
    const unsigned char* start = block.bytes.get();
    return start && !kBefore(rule, start) && kBefore(rule, start + block.rulesBuilt * StoredRuleSize());
}

bool RuleStore::Holds(const CKovraComponentItem* rule) const noexcept
{
    if (BlockHolds(m_first, rule)) {
        return true;
    }
    // The last block that starts at or before the rule.
    const auto after = std::upper_bound(m_more.begin(), m_more.end(), static_cast<const void*>(rule),
                                        [](const void* address, const Block& block) {
                                            return kBefore(address, block.bytes.get());
                                        });
    // When the search stops at the beginning, every block in m_more starts after the rule and none
    // can hold it.
    return after != m_more.begin() && BlockHolds(*(after - 1), rule);
}

void RuleStore::Release(std::unique_ptr<CKovraComponentItem>& rule) noexcept
{
    if (rule && Holds(rule.get())) {
        // The bytes belong to the block, so only the destructor runs; the block keeps them until
        // ReleaseAll.
        rule.release()->~CKovraComponentItem();
    }
}

void RuleStore::ReleaseAll() noexcept
{
    // Reserve fills m_first before it adds to m_more, so an empty first block means there are
    // none.
    if (!m_first.bytes) {
        return;
    }
    // Last first, as the registry destroys its components: see ~CKovraDefault.
    for (auto rule = m_rules.rbegin(); rule != m_rules.rend(); ++rule) {
        Release(*rule);
    }
    // Freed only after the loop, because the rules, their conditions and their file names all lie
    // in these blocks.
    m_first = Block{nullptr, 0};
    m_more.clear();
}

}  // namespace kovra::detail
