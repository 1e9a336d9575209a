#ifndef KOVRA_FOUNDATION_OWNED_TEXT_H
#define KOVRA_FOUNDATION_OWNED_TEXT_H

// The library's one owned-text helper: a private zero-terminated copy of a text that
// may also be absent (null), which std::string cannot express.

#include <cstddef>
#include <memory>
#include <utility>

namespace kovra::detail {

// A new[] copy of text for a caller that takes ownership (and delete[]s it); null for null.
char* DuplicateText(const char* text);
// A new[] copy of the first length bytes of text, zero-terminated.
char* DuplicateText(const char* text, std::size_t length);

class OwnedText {
public:
    OwnedText() = default;
    explicit OwnedText(const char* text) { Assign(text); }
    OwnedText(const OwnedText& other) { Assign(other.Get()); }
    // A moved-from text is absent, with length 0.
    OwnedText(OwnedText&& other) noexcept
        : m_text(std::move(other.m_text)), m_length(std::exchange(other.m_length, 0))
    {
    }
    OwnedText& operator=(const OwnedText& other)
    {
        Assign(other.Get());
        return *this;
    }
    OwnedText& operator=(OwnedText&& other) noexcept
    {
        m_text = std::move(other.m_text);
        m_length = std::exchange(other.m_length, 0);
        return *this;
    }

    // Copies text (null leaves the text absent). The copy is taken before the old text
    // goes, so the text's own Get() may be passed. A text no longer than the one held
    // is copied into the block it holds.
    void Assign(const char* text);
    void Assign(const char* text, std::size_t length);  // null leaves it absent
    // As Assign, but an empty text leaves the text absent too.
    void AssignNonEmpty(const char* text);
    void Reset();

    // The text, or null when absent.
    const char* Get() const { return m_text.get(); }
    bool IsNull() const { return !m_text; }
    // Length of the text; 0 when absent.
    std::size_t Length() const { return m_length; }

private:
    std::unique_ptr<char[]> m_text;
    std::size_t m_length = 0;
};

}  // namespace kovra::detail

#endif
