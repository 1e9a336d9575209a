#ifndef KOVRA_TABLES_TEXT_ARENA_H
#define KOVRA_TABLES_TEXT_ARENA_H

// A table's field texts, stored side by side in chunks that never move, so that a text
// handed out stays where it is until its field changes.
//
// A text is named by a 32-bit reference: the chunk's number in bits 16 to 30 and the
// text's place in the chunk in bits 0 to 15. Chunks start small (a table of a few rows
// stays small) and double up to 64 KiB. A released text leaves a hole; a chunk whose
// texts are all released is freed and its number used again, so rows that come and go
// do not make the arena grow without end.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace kovra::detail {

class TextArena {
public:
    using Ref = std::uint32_t;

    // Longest text the arena takes; longer ones are the caller's to keep elsewhere.
    static constexpr std::size_t kMaxText = 4096;

    // Copies text in, zero-terminated. False, with nothing stored, when it is longer
    // than kMaxText or all 32,768 chunk numbers are in use.
    bool Add(std::string_view text, Ref& ref)
    {
        if (!AddBlock(text, ref)) {
            return false;
        }
        m_chunks[m_current].live += static_cast<std::uint32_t>(text.size() + 1);
        return true;
    }

    // Copies text in whole, zero-terminated, as a block to cut texts from in place: the
    // caller ends each cut text with a NUL written over the byte after it (a byte of no
    // other text) and counts it with Keep; the rest of the block counts as released.
    // Null when the arena cannot take it.
    char* AddBlock(std::string_view text, Ref& ref)
    {
        const std::size_t need = text.size() + 1;
        if (need > kMaxText + 1 || !MakeRoom(need)) {
            return nullptr;
        }
        Chunk& chunk = m_chunks[m_current];
        char* at = chunk.bytes + chunk.used;
        std::memcpy(at, text.data(), text.size());
        at[text.size()] = '\0';
        ref = (m_current << kPlaceBits) | chunk.used;
        chunk.used += static_cast<std::uint32_t>(need);
        return at;
    }

    // Counts texts (one by default) of that length in all, cut from a block at ref, as used.
    void Keep(Ref ref, std::size_t length, std::size_t texts = 1)
    {
        m_chunks[ref >> kPlaceBits].live += static_cast<std::uint32_t>(length + texts);
    }

    // The zero-terminated text stored under ref.
    const char* Get(Ref ref) const { return m_chunks[ref >> kPlaceBits].bytes + (ref & kPlaceMask); }

    // The text under ref (of that length) is no longer used.
    void Release(Ref ref, std::size_t length);

    // Frees every chunk.
    void Clear();

private:
    static constexpr unsigned kPlaceBits = 16;
    static constexpr Ref kPlaceMask = (Ref(1) << kPlaceBits) - 1;
    static constexpr std::size_t kMaxChunks = std::size_t(1) << (31 - kPlaceBits);
    static constexpr std::size_t kFirstChunkSize = 256;
    static constexpr std::size_t kLargestChunkSize = std::size_t(1) << kPlaceBits;

    struct Chunk {
        char* bytes = nullptr;  // null once freed
        std::unique_ptr<char[]> owned;  // bytes
        std::uint32_t size = 0;
        std::uint32_t used = 0;
        std::uint32_t live = 0;  // bytes of texts not yet released
    };

    void Free(std::uint32_t number);

    // Whether the current chunk has need bytes free, after starting a new one if not.
    bool MakeRoom(std::size_t need)
    {
        if (!m_chunks.empty()) {
            Chunk& chunk = m_chunks[m_current];
            if (chunk.live == 0) {
                chunk.used = 0;  // every text in it was released: it is empty again
            }
            if (chunk.size - chunk.used >= need) {
                return true;
            }
        }
        return StartChunk(need);
    }
    bool StartChunk(std::size_t atLeast);

    std::vector<Chunk> m_chunks;
    std::vector<std::uint32_t> m_freedChunks;
    std::uint32_t m_current = 0;  // the chunk new texts go to, when there are chunks
    std::size_t m_nextChunkSize = kFirstChunkSize;
};

}  // namespace kovra::detail

#endif
