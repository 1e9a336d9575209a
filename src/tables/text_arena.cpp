#include "tables/text_arena.h"

#include <algorithm>
#include <cstring>

namespace kovra::detail {

bool TextArena::Add(std::string_view text, Ref& ref)
{
    const std::size_t need = text.size() + 1;
    if (need > kMaxText + 1) {
        return false;
    }
    // A chunk whose texts are all released is empty again.
    if (!m_chunks.empty() && m_chunks[m_current].live == 0) {
        m_chunks[m_current].used = 0;
    }
    if (m_chunks.empty() || m_chunks[m_current].size - m_chunks[m_current].used < need) {
        if (!StartChunk(need)) {
            return false;
        }
    }
    Chunk& chunk = m_chunks[m_current];
    char* at = chunk.bytes.get() + chunk.used;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    ref = (m_current << kPlaceBits) | chunk.used;
    chunk.used += static_cast<std::uint32_t>(need);
    chunk.live += static_cast<std::uint32_t>(need);
    return true;
}

void TextArena::Release(Ref ref, std::size_t length)
{
    const std::uint32_t number = ref >> kPlaceBits;
    Chunk& chunk = m_chunks[number];
    chunk.live -= static_cast<std::uint32_t>(length + 1);
    if (chunk.live == 0 && number != m_current) {
        chunk.bytes.reset();
        m_freedChunks.push_back(number);
    }
}

void TextArena::Clear()
{
    m_chunks.clear();
    m_freedChunks.clear();
    m_current = 0;
    m_nextChunkSize = kFirstChunkSize;
}

bool TextArena::StartChunk(std::size_t atLeast)
{
    // The chunk being left is freed at once when nothing in it is used any more.
    if (!m_chunks.empty() && m_chunks[m_current].live == 0) {
        m_chunks[m_current].bytes.reset();
        m_freedChunks.push_back(m_current);
    }
    std::uint32_t number;
    if (!m_freedChunks.empty()) {
        number = m_freedChunks.back();
    } else if (m_chunks.size() < kMaxChunks) {
        number = static_cast<std::uint32_t>(m_chunks.size());
    } else {
        return false;
    }
    const std::size_t size = std::max(m_nextChunkSize, atLeast);
    Chunk chunk;
    chunk.bytes.reset(new char[size]);  // not cleared: every byte is written before it is read
    chunk.size = static_cast<std::uint32_t>(size);
    if (number == m_chunks.size()) {
        m_chunks.push_back(std::move(chunk));
    } else {
        m_freedChunks.pop_back();
        m_chunks[number] = std::move(chunk);
    }
    m_current = number;
    m_nextChunkSize = std::min(m_nextChunkSize * 2, kLargestChunkSize);
    return true;
}

}  // namespace kovra::detail
