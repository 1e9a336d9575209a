#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "conditions/condition_evaluation.h"
#include "conditions/condition_internals.h"
#include "conditions/condition_rendering.h"
#include "conditions/parsed_condition.h"
#include "conditions/values_text.h"
#include "foundation/no_throw.h"
#include "foundation/owned_text.h"
#include "kovra/zo.h"

using kovra::detail::kNoNode;

namespace {

// What Result works in, kept from one Result to the next, so that evaluating
// allocates nothing once it has grown to the condition's size; and the text that
// GetTestCondition gives.
struct EvaluationScratch {
    kovra::detail::ValuesSearch search;
    kovra::detail::FoundValues values;
    std::vector<double> results;  // by node
    kovra::detail::OwnedText testCondition;
};

// What reading a condition needs besides its text, and the first parse's block after
// it: one block (a later parse that needs more room gets one of its own).
struct ReadState {
    kovra::detail::ParsedCondition parsed;  // places in the condition's text
    // Made by the first Result or GetTestCondition: the rules of a registry are mostly
    // evaluated through their component's picks, which keep their own.
    std::unique_ptr<EvaluationScratch> scratch;

    explicit ReadState(kovra::detail::ParsedCondition&& first) noexcept : parsed(std::move(first)) {}
    ReadState(const ReadState&) = delete;
    ReadState& operator=(const ReadState&) = delete;

    // Made with new of a larger size; the unsized form frees it whole.
    static void operator delete(void* block) noexcept { ::operator delete(block); }

    EvaluationScratch& Scratch()
    {
        if (!scratch) {
            scratch = std::make_unique<EvaluationScratch>();
        }
        return *scratch;
    }

    // The state with the parse of text, its block placed after the state. Memory
    // running out makes nothing; the exception passes on.
    static std::unique_ptr<ReadState> Parse(const char* text)
    {
        struct Made {
            void* block = nullptr;
            ~Made() { ::operator delete(block); }  // left when the parse failed
        } made;
        const auto place = [](void* context, std::size_t bytes) {
            static_assert(sizeof(ReadState) % alignof(double) == 0, "the parse's numbers stay aligned");
            Made& to = *static_cast<Made*>(context);
            to.block = ::operator new(sizeof(ReadState) + bytes);
            return static_cast<std::uint8_t*>(to.block) + sizeof(ReadState);
        };
        kovra::detail::ParsedCondition parsed;
        parsed.Parse(text, place, &made);
        if (!made.block) {  // an empty condition has no parse block
            made.block = ::operator new(sizeof(ReadState));
        }
        std::unique_ptr<ReadState> state(new (made.block) ReadState(std::move(parsed)));
        made.block = nullptr;
        return state;
    }
};

// Read by picks on any thread, each of which reads conditions that no other thread
// changes meanwhile, so only the count itself needs to be atomic.
std::atomic<std::uint64_t> g_textsSet{0};

}  // namespace

// The text is parsed when something first reads the parse, not when it is set: a
// registry holds many rules of which a host picks from few, so a condition never read
// keeps only its text, and what reading needs (about 60 bytes besides the parse) is
// made with the first parse. Every reading goes through Parsed(), so nothing sees a
// parse of an earlier text or none. Once made, the parse stays where it is: the picks
// keep its address.
//
// The text lives in the state's own block, after it: a text longer than the room
// there moves the state to a block that holds it (the parse's own block stays put).
struct CzoCondition::Impl {
    std::unique_ptr<ReadState> read;
    kovra::detail::ConditionWatcher* watcher = nullptr;
    std::size_t room = 0;  // bytes after the state, the text's zero byte included
    bool hasText = false;  // a null text is absent, not empty
    bool placed = false;  // in a place its owner frees: destroyed, not deleted
    bool parsePending = true;  // `read` is absent or its parse of an earlier text

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Made with new of a larger size; the unsized form frees it whole.
    static void operator delete(void* block) noexcept { ::operator delete(block); }

    // A state with room for a text of that many bytes and its zero byte; throws
    // std::bad_alloc.
    static std::unique_ptr<Impl> Make(std::size_t textLength)
    {
        static_assert(alignof(Impl) <= alignof(std::max_align_t), "operator new aligns the state");
        if (textLength > std::numeric_limits<std::size_t>::max() - sizeof(Impl) - 1) {
            throw std::bad_alloc();
        }
        void* block = ::operator new(sizeof(Impl) + textLength + 1);
        std::unique_ptr<Impl> impl(new (block) Impl());
        impl->room = textLength + 1;
        return impl;
    }

    // A state made for text: in the place PlaceNext gave, if any.
    static std::unique_ptr<Impl> MakeFor(const char* text);

    // Frees a state made by Make or MakeFor.
    static void Drop(std::unique_ptr<Impl>& impl) noexcept
    {
        if (impl && impl->placed) {
            impl.release()->~Impl();
        }
        impl.reset();
    }

    char* Room() { return reinterpret_cast<char*>(this + 1); }
    const char* Text() const { return hasText ? reinterpret_cast<const char*>(this + 1) : nullptr; }

    // Memory running out leaves the parse pending (and incomplete meanwhile), so the
    // next reading tries again; the exception passes on.
    const kovra::detail::ParsedCondition& Parsed()
    {
        if (parsePending) {
            if (read) {
                read->parsed.Parse(Text());
            } else {
                read = ReadState::Parse(Text());
            }
            parsePending = false;
        }
        return read->parsed;
    }
};

namespace {

thread_local void* t_nextPlace = nullptr;

}  // namespace

std::unique_ptr<CzoCondition::Impl> CzoCondition::Impl::MakeFor(const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    void* place = std::exchange(t_nextPlace, nullptr);
    if (!place) {
        return Make(length);
    }
    std::unique_ptr<Impl> impl(new (place) Impl());
    impl->room = length + 1;
    impl->placed = true;
    return impl;
}

namespace kovra::detail {

std::size_t ConditionInternals::PlacedSize(std::size_t textLength) noexcept
{
    return (sizeof(CzoCondition::Impl) + textLength + 1 + 7) & ~std::size_t{7};
}

void ConditionInternals::PlaceNext(void* place) noexcept
{
    t_nextPlace = place;
}

const ParsedCondition& ConditionInternals::Parsed(const CzoCondition& condition)
{
    return condition.m_impl->Parsed();
}

void ConditionInternals::SetWatcher(CzoCondition& condition, ConditionWatcher* watcher) noexcept
{
    condition.m_impl->watcher = watcher;
}

std::uint64_t ConditionInternals::TextsSet() noexcept
{
    return g_textsSet.load(std::memory_order_relaxed);
}

}  // namespace kovra::detail

CzoCondition::CzoCondition() : m_impl(Impl::Make(0)) {}

// Made with room for the text, so that setting it needs no other block.
CzoCondition::CzoCondition(const char* text) : m_impl(Impl::MakeFor(text))
{
    SetCondition(text);
}

CzoCondition::~CzoCondition() { Impl::Drop(m_impl); }

void CzoCondition::SetCondition(const char* text)
try {
    const kovra::detail::MemberScope scope;
    Impl& impl = *m_impl;
    g_textsSet.fetch_add(1, std::memory_order_relaxed);
    if (impl.watcher) {
        impl.watcher->ConditionChanging();
    }
    if (!text) {
        impl.hasText = false;
    } else {
        const std::size_t length = std::strlen(text);
        if (length < impl.room) {
            std::memmove(impl.Room(), text, length + 1);  // text may be GetCondition()
        } else {
            // Copied before the old state goes, which text may be in.
            std::unique_ptr<Impl> moved = Impl::Make(length);
            std::memcpy(moved->Room(), text, length + 1);
            moved->read = std::move(impl.read);
            moved->watcher = impl.watcher;
            Impl::Drop(m_impl);
            m_impl = std::move(moved);
        }
        m_impl->hasText = true;
    }
    if (m_impl->read) {
        m_impl->read->parsed.Clear();  // its places were in the old text
    }
    m_impl->parsePending = true;
} catch (...) {
    kovra::detail::Failure();
}

const char* CzoCondition::GetCondition() const { return m_impl->Text(); }

int CzoCondition::GetParameterCount() const
try {
    const kovra::detail::MemberScope scope;
    return static_cast<int>(m_impl->Parsed().GetParameterCount());
} catch (...) {
    return kovra::detail::Failure(0);
}

const char* CzoCondition::GetParameter(int index) const
try {
    const kovra::detail::MemberScope scope;
    return index < 0 ? nullptr : m_impl->Parsed().GetParameterName(static_cast<std::size_t>(index));
} catch (...) {
    return kovra::detail::Failure(static_cast<const char*>(nullptr));
}

// Handles are 1-based positions in the parameter list, so 0 names none.
std::uint64_t CzoCondition::GetParameter(const char* name) const
try {
    const kovra::detail::MemberScope scope;
    const std::size_t index = m_impl->Parsed().FindParameter(name);
    return index == kNoNode ? 0 : static_cast<std::uint64_t>(index) + 1;
} catch (...) {
    return kovra::detail::Failure(std::uint64_t{0});
}

double CzoCondition::Result(const char* values)
try {
    const kovra::detail::MemberScope scope;
    Impl& impl = *m_impl;
    const kovra::detail::ParsedCondition& parsed = impl.Parsed();
    if (parsed.IsIncomplete()) {
        return NO_RESULT;
    }
    if (parsed.IsEmpty()) {
        return 1.0;
    }
    // Every parameter is looked for before any is used: the first without a value
    // makes the result NO_RESULT.
    EvaluationScratch& scratch = impl.read->Scratch();
    scratch.search.Reset(values);
    if (!scratch.values.FindAll(parsed, scratch.search)) {
        return NO_RESULT;
    }
    return kovra::detail::EvaluateCondition(parsed, scratch.values, scratch.results);
} catch (...) {
    return kovra::detail::Failure(NO_RESULT);
}

const char* CzoCondition::GetTestCondition()
try {
    const kovra::detail::MemberScope scope;
    const kovra::detail::ParsedCondition& parsed = m_impl->Parsed();
    kovra::detail::OwnedText& rendered = m_impl->read->Scratch().testCondition;
    rendered.Reset();
    std::string text;
    if (kovra::detail::RenderCondition(parsed, text)) {
        rendered.Assign(text.data(), text.size());
    }
    return rendered.Get();
} catch (...) {
    return kovra::detail::Failure(static_cast<const char*>(nullptr));
}
