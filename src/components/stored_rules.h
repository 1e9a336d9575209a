#ifndef KOVRA_COMPONENTS_STORED_RULES_H
#define KOVRA_COMPONENTS_STORED_RULES_H

// Rules a defaults file gives, built together in one block that their component owns
// (one per thousand rows of a long table): a registry holds a million of them, and one
// block per component instead of three per rule makes reading it smaller and
// destroying it quicker. A stored rule is used like any other; only its storage
// differs, so whatever removes rules from the list asks the store to destroy the
// stored ones first (the list's unique_ptr must never delete them).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/kovra.h"

namespace kovra::detail {

// The rows of one table of a defaults file: each rule's file name and condition text.
class RuleTexts {
public:
    // Copies both, each cut at its first zero byte as a zero-terminated text would be.
    void Add(std::string_view file, std::string_view condition);
    // Forgets every row, keeping the room for the next table's.
    void Clear() noexcept;
    std::size_t Count() const noexcept { return m_rows.size(); }
    // The file name of a row; null when empty.
    const char* File(std::size_t row) const noexcept;
    // The condition text of a row; never null.
    const char* Condition(std::size_t row) const noexcept { return m_text.data() + m_rows[row].condition; }
    // Bytes of the non-empty file names, their terminators included.
    std::size_t FileBytes() const noexcept { return m_fileBytes; }
    // Bytes the rules' conditions take placed in a block (a multiple of 8).
    std::size_t ConditionBytes() const noexcept { return m_conditionBytes; }

private:
    struct Row {
        std::size_t file;
        std::size_t fileLength;
        std::size_t condition;
    };
    std::string m_text;  // the texts one after another, each zero-terminated
    std::vector<Row> m_rows;
    std::size_t m_fileBytes = 0;
    std::size_t m_conditionBytes = 0;
};

// The bytes one stored rule and its state take.
std::size_t StoredRuleSize() noexcept;
// Builds a rule in place (StoredRuleSize bytes, aligned as operator new aligns) whose
// file name is the given text, kept where it is (it must outlive the rule), and whose
// condition has that text, its state built at conditionPlace (PlacedSize of the text,
// 8-aligned). Destroying the rule frees nothing of the places or the file name.
// Throws std::bad_alloc with nothing left built.
CKovraComponentItem* MakeStoredRule(void* place, char* file, const char* condition, void* conditionPlace);

// The blocks of a component's rules read from a file: one for a table of the usual
// size, one per kRowsPerBlock rows of a longer one.
class RuleStore {
public:
    using Rules = std::vector<std::unique_ptr<CKovraComponentItem>>;

    // The rows a reader gathers at most before it builds them: a table of many rows
    // keeps a bounded copy of its texts meanwhile, in blocks below glibc's mmap size.
    static constexpr std::size_t kRowsPerBlock = 1024;

    // The store of the component whose rule list this is; it must outlive the store.
    explicit RuleStore(Rules& rules) noexcept : m_rules(rules) {}
    RuleStore(const RuleStore&) = delete;
    RuleStore& operator=(const RuleStore&) = delete;
    // Destroys the stored rules still listed, leaving their list entries null.
    ~RuleStore() { ReleaseAll(); }

    // Where Build puts the rules of one block.
    struct BlockCursor {
        unsigned char* bytes;
        std::size_t* rulesBuilt;  // at its start
        std::size_t rulesReserved;
        std::size_t conditionBytesUsed;  // after the rules
        std::size_t fileBytesAt;  // after the conditions
        std::size_t fileBytesUsed;
    };

    // A new block for the rules of texts and their file names, and room in the list;
    // throws std::bad_alloc with nothing changed.
    BlockCursor Reserve(const RuleTexts& texts);
    // The rule of one row of those texts, built in the cursor's block, not listed yet;
    // rows are taken in order. Throws std::bad_alloc with nothing left built.
    CKovraComponentItem* Build(BlockCursor& cursor, const RuleTexts& texts, std::size_t row);
    // Destroys a listed rule that lives in a block, leaving its entry null; any other
    // rule is left to its entry.
    void Release(std::unique_ptr<CKovraComponentItem>& rule) noexcept;
    // Releases every stored rule and frees the blocks.
    void ReleaseAll() noexcept;

private:
    struct Block {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t rulesBuilt;  // at its start
    };

    bool Holds(const CKovraComponentItem* rule) const noexcept;

    static bool BlockHolds(const Block& block, const CKovraComponentItem* rule) noexcept;

    Rules& m_rules;
    Block m_first{nullptr, 0};  // all a table of the usual size needs
    std::vector<Block> m_more;  // by address, for Holds
};

}  // namespace kovra::detail

#endif
