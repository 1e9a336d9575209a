/*
 * Makes heap copies of texts and holds one per OwnedText, its length kept beside it. The forms
 * without a length measure the text and hand over to those with one.
 */
#include "foundation/owned_text.h"

#include <cstring>

namespace kovra::detail {

char* DuplicateText(const char* text, std::size_t length)
{
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* DuplicateText(const char* text)
{
    return text ? DuplicateText(text, std::strlen(text)) : nullptr;
}

void OwnedText::Assign(const char* text)
{
    if (!text) {
        Reset();
        return;
    }
    Assign(text, std::strlen(text));
}

void OwnedText::Assign(const char* text, std::size_t length)
{
    if (!text) {
        Reset();
        return;
    }
    // Compares with the length held, not the block's size: once "ab" has replaced "abcdef", "abcd"
    // gets a new block.
    if (m_text && length <= m_length) {
        // Fits the block the text has (it may be a part of it): no heap call.
        std::memmove(m_text.get(), text, length);
        m_text[length] = '\0';
        m_length = length;
        return;
    }
    // Copied before the old block goes; if new throws, text and length stay as they were.
    std::unique_ptr<char[]> copy(DuplicateText(text, length));
    m_text = std::move(copy);
    m_length = length;
}

void OwnedText::AssignNonEmpty(const char* text)
{
    if (!text || !*text) {
        Reset();
        return;
    }
    Assign(text);
}

void OwnedText::Reset()
{
    m_text.reset();
    m_length = 0;
}

}  // namespace kovra::detail
