// The flat parse's places: what tools point at must be the text the parser read.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "conditions/parsed_condition.h"
#include "kovra/zo.h"

namespace {

using kovra::detail::ConditionNode;
using kovra::detail::kNoNode;
using kovra::detail::ParsedCondition;

// A node's place covers the operand as written, brackets included, while its value is the part
// inside: "[Size]" against "Size". The root is node 0 and its operands follow it.
TEST(ParsedCondition, PlacesOfASimpleComparison)
{
    const char* text = "[Size] >= 2";
    ParsedCondition parsed;
    parsed.Parse(text);
    ASSERT_EQ(parsed.GetNodeCount(), 3u);
    const ConditionNode root = parsed.GetNode(0);
    EXPECT_EQ(root.type, NODE_OPERATOR);
    EXPECT_EQ(root.op, kovra::detail::ConditionOperator::GreaterOrEqual);
    EXPECT_EQ(parsed.TextOf(parsed.GetPlace(0)), ">=");
    // Offsets count from 0: "[Size]" fills 0 to 5 and a space 6, so ">=" starts at 7 and the 2 at
    // 10.
    EXPECT_EQ(parsed.GetPlace(0).at, 7u);
    EXPECT_EQ(root.left, 1u);
    EXPECT_EQ(root.right, 2u);
    EXPECT_EQ(parsed.TextOf(parsed.GetPlace(1)), "[Size]");
    EXPECT_EQ(parsed.TextOf(parsed.GetNode(1).value), "Size");
    EXPECT_EQ(parsed.GetNode(1).parameter, 0u);
    EXPECT_EQ(parsed.GetPlace(2).at, 10u);
    EXPECT_EQ(parsed.GetNode(2).number, 2.0);
}

TEST(ParsedCondition, TellsWhereBracketsWereTakenAwayAndOperandsAreMissing)
{
    ParsedCondition parsed;
    parsed.Parse(" ( ([A] == 1) ) && [B]");
    // In pre-order these are "&&", "==", A, the number 1 and B. The "==" is node 1 and carries the
    // bracketed flag; its place is the operator itself at offset 8, not the bracket around it.
    ASSERT_EQ(parsed.GetNodeCount(), 5u);
    EXPECT_FALSE(parsed.GetNode(0).bracketed);
    EXPECT_TRUE(parsed.GetNode(1).bracketed);
    EXPECT_EQ(parsed.GetPlace(1).at, 8u);
    parsed.Parse("== 2");
    ASSERT_EQ(parsed.GetNodeCount(), 2u);
    // The missing left operand takes up no node, so the right one moves up to index 1.
    EXPECT_EQ(parsed.GetNode(0).left, kNoNode);
    EXPECT_EQ(parsed.GetNode(0).right, 1u);
    EXPECT_EQ(parsed.TextOf(parsed.GetPlace(1)), "2");
}

// A parse replacing another, larger or smaller, of either form, in the same object
// reads as a parse in a new one: nodes, places and parameter names.
TEST(ParsedCondition, ReparsedReadsAsNew)
{
    // Twenty comparisons joined by nineteen "||" give 79 nodes and twenty names, far more than the
    // short texts that follow, so leftovers would show.
    std::string many;
    for (int k = 0; k < 20; ++k) {
        many += (k ? " || [P" : "[P") + std::to_string(k) + "] == \"v" + std::to_string(k) + "\"";
    }
    // Past 64 KiB the nodes take their wide form.
    const std::string wide = "[Size] >= 2.5 && [Type] != \"x\" && [size] < 7" + std::string(70000, ' ');
    // The order matters: it goes from large to small and back, into the wide form and out of it,
    // and through empty and blank texts, each time on what the previous parse left.
    const char* const texts[] = {many.c_str(), "[a] > 1", "", "[B] && [b] && [C]", wide.c_str(),
                                 many.c_str(), "  ", "[Size] >= 2.5 && [Type] != BLANK", wide.c_str()};
    ParsedCondition reused;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        reused.Parse(text);
        // The new object is the yardstick, since it cannot hold anything from an earlier text.
        ParsedCondition fresh;
        fresh.Parse(text);
        ASSERT_EQ(reused.GetNodeCount(), fresh.GetNodeCount());
        for (std::size_t i = 0; i < fresh.GetNodeCount(); ++i) {
            const ConditionNode a = reused.GetNode(i);
            const ConditionNode b = fresh.GetNode(i);
            EXPECT_EQ(a.type, b.type);
            EXPECT_EQ(a.op, b.op);
            EXPECT_EQ(a.left, b.left);
            EXPECT_EQ(a.right, b.right);
            EXPECT_EQ(a.subtreeEnd, b.subtreeEnd);
            EXPECT_EQ(a.parameter, b.parameter);
            EXPECT_EQ(a.number, b.number);
            // Values are compared by the text they stand for, each read through its own object;
            // the places below are compared by offset and length.
            EXPECT_EQ(reused.TextOf(a.value), fresh.TextOf(b.value));
            EXPECT_EQ(reused.GetPlace(i).at, fresh.GetPlace(i).at);
            EXPECT_EQ(reused.GetPlace(i).length, fresh.GetPlace(i).length);
        }
        ASSERT_EQ(reused.GetParameterCount(), fresh.GetParameterCount());
        for (std::size_t p = 0; p < fresh.GetParameterCount(); ++p) {
            EXPECT_STREQ(reused.GetParameterName(p), fresh.GetParameterName(p));
            EXPECT_EQ(reused.GetParameterSpelling(p), reused.GetParameterName(p));
            // Looking a name up must lead back to its own index, which would fail if names of an
            // earlier parse were still registered.
            EXPECT_EQ(reused.FindParameter(fresh.GetParameterName(p)), p);
        }
        // The index just past the last name gives null, even if the previous parse had more names.
        EXPECT_EQ(reused.GetParameterName(fresh.GetParameterCount()), nullptr);
    }
    // The last text of the loop was a wide one, so this also checks the way back to a short one.
    // The second spelling adds no name, which puts C at index 1.
    reused.Parse("[B] && [b] && [C]");
    EXPECT_EQ(reused.GetParameterCount(), 2u);  // B and b are one name
    EXPECT_STREQ(reused.GetParameterName(1), "C");
    EXPECT_EQ(reused.FindParameter("c"), 1u);
}

// On generated texts, every place holds what the node was made from: an operator's
// characters, or an operand text that the public node classifies the same way.
TEST(ParsedCondition, PlacesReadBackAsTheirNodes)
{
    // Half operators, single brackets and lone quotes are among the pieces, so many of the joined
    // texts are malformed; the checks below must hold for those as well.
    static const char* const pieces[] = {"&&", "||", "==", "!=", ">", ">=", "<", "<=", "=", "(",
                                         ")",  "[",  "]",  "\"", " ", "\t", "a", "Size", "1",
                                         "2.5", "BLANK", "\"\"", "[A]", "[ b ]", "\" x \""};
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(17);
    ParsedCondition parsed;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int count = std::uniform_int_distribution<int>(0, 20)(random);
        for (int i = 0; i < count; ++i) {
            text += pieces[std::uniform_int_distribution<int>(0, static_cast<int>(std::size(pieces)) - 1)(random)];
        }
        parsed.Parse(text.c_str());
        const std::size_t nodeCount = parsed.GetNodeCount();
        for (std::size_t i = 0; i < nodeCount; ++i) {
            SCOPED_TRACE("text «" + text + "» node " + std::to_string(i));
            const ConditionNode node = parsed.GetNode(i);
            const std::string place(parsed.TextOf(parsed.GetPlace(i)));
            // The end of a subtree is exclusive: it lies past the node itself even for a leaf, and
            // may equal the node count.
            ASSERT_LE(node.subtreeEnd, nodeCount);
            ASSERT_GT(node.subtreeEnd, i);
            // Only the left operand has a fixed index. The right one follows the whole left
            // subtree, or the operator directly when the left is missing.
            if (node.left != kNoNode) {
                ASSERT_EQ(node.left, i + 1);  // pre-order
            }
            if (node.type == NODE_OPERATOR) {
                // An operator has no operand text to classify, so its check ends here.
                ASSERT_TRUE(IsOperator(place.c_str()));
                continue;
            }
            // A missing operand is marked by kNoNode and gets no node, so a leaf always has text,
            // and its place starts and ends without spaces.
            ASSERT_FALSE(place.empty());
            ASSERT_NE(place.front(), ' ');
            ASSERT_NE(place.back(), ' ');
            CzoConditionTreeNode classified;
            // The public node sees nothing but the place, so this passes only if the place still
            // includes the brackets or quotes that decide the kind. For «[ b ]» both sides must
            // arrive at a parameter named "b".
            classified.SetValue(place.c_str());
            ASSERT_EQ(classified.GetType(), node.type);
            if (node.type == NODE_PARAM) {
                ASSERT_EQ(parsed.TextOf(node.value), classified.GetParam());
            } else if (node.type == NODE_STRING) {
                ASSERT_EQ(parsed.TextOf(node.value), classified.GetStringValue());
            } else if (node.type == NODE_NUMERIC) {
                ASSERT_EQ(node.number, classified.GetNumericValue());
            }
        }
    }
}

}  // namespace
