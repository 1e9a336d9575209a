#include "tables/text_arena.h"

#include <algorithm>
#include <cstring>

namespace kovra::detail {

void TextArena::Release(Ref ref, std::size_t length)
{
    const std::uint32_t number = ref >> kPlaceBits;
    Chunk& chunk = m_chunks[number];
    chunk.live -= static_cast<std::uint32_t>(length + 1);
    if (chunk.live == 0 && number != m_current) {
        Free(number);
    }
}

void TextArena::Free(std::uint32_t number)
{
    Chunk& chunk = m_chunks[number];
    chunk.owned.reset();
    chunk.bytes = nullptr;
    m_freedChunks.push_back(number);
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
    // Whatever can run out of memory comes first: a throw below would otherwise leave
    // the current chunk freed while new texts still go to it.
    const std::size_t size = std::max(m_nextChunkSize, atLeast);
    std::unique_ptr<char[]> bytes(new char[size]);  // not cleared: every byte is written before it is read
    if (m_chunks.size() < kMaxChunks) {
        if (m_chunks.size() == m_chunks.capacity()) {
            m_chunks.reserve(m_chunks.size() * 2 + 1);
        }
        // Room for every chunk's number on the freed list, so that Release never allocates.
        m_freedChunks.reserve(m_chunks.size() + 1);
    }
    // The chunk being left is freed at once when nothing in it is used any more.
    if (!m_chunks.empty() && m_chunks[m_current].live == 0) {
        Free(m_current);
    }
    std::uint32_t number;
    if (!m_freedChunks.empty()) {
        number = m_freedChunks.back();
    } else if (m_chunks.size() < kMaxChunks) {
        number = static_cast<std::uint32_t>(m_chunks.size());
    } else {
        return false;
    }
    Chunk chunk;
    chunk.bytes = bytes.get();
    chunk.owned = std::move(bytes);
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
