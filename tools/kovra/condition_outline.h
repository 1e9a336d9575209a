#ifndef KOVRA_TOOL_CONDITION_OUTLINE_H
#define KOVRA_TOOL_CONDITION_OUTLINE_H

// A condition as the library's parser splits it, with the place of every operator and
// operand in the condition text: the library's own parse, copied out of its internal
// node array, so that findings can point at places.

#include <cstddef>
#include <string>
#include <vector>

namespace kovra_tool {

struct OutlineNode {
    bool isOperator = false;
    std::string op;               // the operator text
    std::size_t at = 0;           // the operator's or the operand's place in the text
    bool wrapped = false;         // written inside round brackets of its own
    int left = -1;                // indices of the operands; -1 when missing
    int right = -1;
    // Operands only.
    std::string text;             // the operand text, trimmed
    int type = 0;                 // the NODE_* kind bits the library gives it
    std::string param;            // the parameter name of a parameter operand
    std::string string;           // the value of a string operand
    double number = 0.0;
    std::size_t numberLength = 0; // characters of the text that make up the number
};

struct ConditionOutline {
    std::vector<OutlineNode> nodes;
    int root = -1;                // -1 for an empty condition
    // The distinct parameter names as the library lists them (spelled as first used),
    // which is what the host is asked for.
    std::vector<std::string> params;
};

ConditionOutline OutlineCondition(const std::string& condition);

// The parts joined by "&&" at and below index, in the order of the text; index alone
// when it is no "&&".
std::vector<int> AndedParts(const ConditionOutline& outline, int index);

// The condition as the library renders it (numbers with two decimals, strings in
// quotes, parameters in square brackets), but bracketed wherever the text would
// otherwise read back with another grouping: the library leaves out the brackets
// around a right operand of the same kind as its operator, so "[A] && ([B] || [C])"
// would come out as "[A] && [B] || [C]", which reads as "([A] && [B]) || [C]".
// Empty when an operator lacks an operand or an operand cannot be read.
std::string RenderCondition(const ConditionOutline& outline);

// The operator with its operands swapped, as 5 < [A] is [A] > 5: "<" for ">", "==" for "==".
std::string MirroredOperator(const std::string& op);

}  // namespace kovra_tool

#endif
