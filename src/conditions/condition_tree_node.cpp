/*
 * Holds one node's value as kind bits with a field for each kind that carries data, and classifies
 * a text into them. Setters add their own bit and leave the others alone, so a node set twice with
 * different kinds carries both bits until Reset. SetValue resets first, then ends with at most one
 * kind.
 */
#include <cstring>
#include <string>

#include "foundation/no_throw.h"
#include "foundation/owned_text.h"
#include "foundation/trim.h"
#include "kovra/zo.h"
#include "platform/c_locale.h"
#include "platform/number.h"

struct CzoConditionTreeNode::Impl {
    int type = 0;
    double numericValue = 0.0;
    kovra::detail::OwnedText param;
    kovra::detail::OwnedText stringValue;
    kovra::detail::OwnedText operatorText;
};

namespace {

// Stores a copy of the first length bytes of text, trimmed of white space at both ends.
void AssignTrimmed(kovra::detail::OwnedText& field, const char* text, std::size_t length)
{
    // Trimming edits the buffer in place and cannot change the string's size, so the result is
    // read back as a C string.
    std::string copy(text, length);
    kovra::detail::TrimWhiteSpace(copy.data());
    field.Assign(copy.c_str());
}

}  // namespace

CzoConditionTreeNode::CzoConditionTreeNode() : m_impl(std::make_unique<Impl>()) {}

CzoConditionTreeNode::~CzoConditionTreeNode() = default;

int CzoConditionTreeNode::GetType() const { return m_impl->type; }
double CzoConditionTreeNode::GetNumericValue() const { return m_impl->numericValue; }
const char* CzoConditionTreeNode::GetParam() const { return m_impl->param.Get(); }
const char* CzoConditionTreeNode::GetStringValue() const { return m_impl->stringValue.Get(); }
const char* CzoConditionTreeNode::GetOperator() const { return m_impl->operatorText.Get(); }

void CzoConditionTreeNode::Reset()
{
    m_impl->operatorText.Reset();
    m_impl->param.Reset();
    m_impl->stringValue.Reset();
    m_impl->numericValue = 0.0;
    m_impl->type = 0;
}

void CzoConditionTreeNode::SetValue(const char* text)
try {
    const kovra::detail::MemberScope scope;
    // Done before the null check, so a null text still leaves an empty node of type 0.
    Reset();
    if (!text) {
        return;
    }
    const char* value = text;
    while (kovra::platform::IsSpace(static_cast<unsigned char>(*value))) {
        ++value;
    }
    // In a condition the empty quoted string stands for the blank value too.
    if (std::strcmp(value, "BLANK") == 0 || std::strcmp(value, "\"\"") == 0) {
        SetBLANK();
        return;
    }
    if (*value == '"' || *value == '[') {
        // The first closing character after the opening one ends the value, and what follows it is
        // ignored: "[ Size ] x" has length 6 here and is stored as "Size".
        const char* close = std::strchr(value + 1, *value == '"' ? '"' : ']');
        if (!close) {
            return;  // unterminated: no kind applies
        }
        const std::size_t length = static_cast<std::size_t>(close - (value + 1));
        if (*value == '"') {
            AssignTrimmed(m_impl->stringValue, value + 1, length);
            m_impl->type |= NODE_STRING;
        } else {
            AssignTrimmed(m_impl->param, value + 1, length);
            m_impl->type |= NODE_PARAM;
        }
        return;
    }
    // Only a text that is an operator and nothing more counts, so ">= 2" falls through to the
    // number conversion.
    if (IsOperator(value)) {
        SetOperator(value);
        return;
    }
    // Whatever reaches this point becomes numeric, with the result of the conversion as its value.
    SetNumericValue(kovra::platform::ParseDouble(value));
} catch (...) {
    kovra::detail::Failure();
}

void CzoConditionTreeNode::SetParam(const char* name)
try {
    const kovra::detail::MemberScope scope;
    if (name) {
        // The bit is set after the copy, so an exception while copying does not mark the node as a
        // parameter. Null changes nothing.
        AssignTrimmed(m_impl->param, name, std::strlen(name));
        m_impl->type |= NODE_PARAM;
    }
} catch (...) {
    kovra::detail::Failure();
}

void CzoConditionTreeNode::SetStringValue(const char* text)
try {
    const kovra::detail::MemberScope scope;
    if (text) {
        AssignTrimmed(m_impl->stringValue, text, std::strlen(text));
        m_impl->type |= NODE_STRING;
    }
} catch (...) {
    kovra::detail::Failure();
}

void CzoConditionTreeNode::SetOperator(const char* text)
try {
    const kovra::detail::MemberScope scope;
    if (text) {
        // Stored as given, neither trimmed nor checked against the vocabulary.
        m_impl->operatorText.Assign(text);
        m_impl->type |= NODE_OPERATOR;
    }
} catch (...) {
    kovra::detail::Failure();
}

void CzoConditionTreeNode::SetNumericValue(double value)
{
    m_impl->numericValue = value;
    m_impl->type |= NODE_NUMERIC;
}

// The bit alone is the value; no field goes with it.
void CzoConditionTreeNode::SetBLANK() { m_impl->type |= NODE_BLANK; }
