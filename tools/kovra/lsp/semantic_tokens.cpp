// Semantic tokens for the condition language inside the rule fields of a defaults
// file, from the library's own parse: parameters, strings, numbers, BLANK, operators.

#include <algorithm>

#include "analysis.h"
#include "condition_outline.h"
#include "defaults_file.h"
#include "features.h"
#include "kovra/zo.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

// The token types, in the order of the legend the server announces.
enum TokenType { kParameter, kString, kNumber, kKeyword, kOperator };

// The offset and length count bytes of the condition, not characters; SemanticTokens turns them
// into the client's units.
struct Token {
    std::size_t at;      // in the condition text
    std::size_t length;
    TokenType type;
};

// The tokens of one condition, in the order of the text.
std::vector<Token> ConditionTokens(const std::string& condition)
{
    const ConditionOutline outline = OutlineCondition(condition);
    std::vector<Token> tokens;
    // The type is a set of bit flags, so the order of these tests decides: a node with several
    // flags gets the first kind that matches.
    for (const OutlineNode& node : outline.nodes) {
        if (node.isOperator) {
            tokens.push_back({node.at, node.op.size(), kOperator});
        } else if (node.type & NODE_PARAM) {
            tokens.push_back({node.at, node.text.size(), kParameter});
        } else if (node.type & NODE_BLANK) {
            // Only a node whose text is exactly BLANK is coloured as the keyword; a blank node
            // with other text is coloured as a string.
            tokens.push_back({node.at, node.text.size(), node.text == "BLANK" ? kKeyword : kString});
        } else if (node.type & NODE_STRING) {
            tokens.push_back({node.at, node.text.size(), kString});
        } else if ((node.type & NODE_NUMERIC) && node.numberLength > 0) {
            // The length is the numberLength of the node, not that of its text, and a numeric node
            // with none gives no token.
            tokens.push_back({node.at, node.numberLength, kNumber});
        }
    }
    // SemanticTokens skips a token that starts before the end of the last one, so out of order a
    // good token would be lost.
    std::sort(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) { return a.at < b.at; });
    return tokens;
}

}  // namespace

Json SemanticTokenLegend()
{
    // A token is sent as an index into this list: kKeyword is 3 and so picks "keyword". Change the
    // list and the enum together.
    return {{"tokenTypes", {"parameter", "string", "number", "keyword", "operator"}},
            {"tokenModifiers", Json::array()}};
}

Json SemanticTokens(Session& session, const Json& params)
{
    const OpenDocument& open = session.Named(params);
    const Document& document = open.document;
    const Analysis analysis(document);
    Json data = Json::array();
    if (analysis.tree) {
        return {{"data", data}};
    }
    // Kept outside the loops, as each position is sent relative to the token before it, even one
    // in another row or table.
    Position previous;
    for (const TablePlace& table : analysis.scan.tables) {
        for (const RowPlace* row : RuleRows(table)) {
            if (row->fields.size() < 2) {
                continue;
            }
            // Token offsets count from the start of the condition, so this is added to place them
            // in the line.
            const std::size_t fieldBegin = row->fields[1].begin;
            std::size_t covered = 0;  // tokens never overlap, as the protocol wants
            for (const Token& token : ConditionTokens(analysis.Field(*row, 1))) {
                if (token.at < covered || token.length == 0) {
                    continue;
                }
                covered = token.at + token.length;
                const Position start = document.AtByte(row->line, fieldBegin + token.at, session.units);
                const Position end = document.AtByte(row->line, fieldBegin + token.at + token.length, session.units);
                // An entry has a length but no end line, so a token across lines is left out. As
                // previous stays put, the next delta still counts from the last token sent.
                if (end.line != start.line) {
                    continue;
                }
                const std::size_t deltaLine = start.line - previous.line;
                data.push_back(deltaLine);
                data.push_back(deltaLine == 0 ? start.character - previous.character : start.character);
                data.push_back(end.character - start.character);
                data.push_back(static_cast<int>(token.type));
                data.push_back(0);
                previous = start;
            }
        }
    }
    return {{"data", data}};
}

}  // namespace kovra_tool::lsp
