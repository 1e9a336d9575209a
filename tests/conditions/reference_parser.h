#ifndef KOVRA_TESTS_CONDITIONS_REFERENCE_PARSER_H
#define KOVRA_TESTS_CONDITIONS_REFERENCE_PARSER_H

// A plain recursive parser that copies its three work texts at every split, written
// step by step after the parse's description, to check the library's position-based
// parser against. Test use only: its recursion depth follows the input.

#include <memory>
#include <string>
#include <vector>

#include "kovra/zo.h"

namespace kovra::test {

struct ReferenceNode {
    std::unique_ptr<CzoConditionTreeNode> payload = std::make_unique<CzoConditionTreeNode>();
    std::vector<std::unique_ptr<ReferenceNode>> children;
    // What the last evaluation gave a parameter leaf: a value kind bit and its value.
    int valueKind = 0;
    double number = 0.0;
    std::string text;
};

struct ReferenceParameter {
    std::string name;                    // as spelled at the first occurrence
    std::vector<ReferenceNode*> leaves;  // in order of appearance
    std::vector<int> ordinals;           // of the leaves, counting nodes in creation order
};

struct ReferenceTree {
    std::vector<std::unique_ptr<ReferenceNode>> roots;
    std::vector<ReferenceParameter> parameters;
};

ReferenceTree ParseTreeByReference(const char* text);

struct ReferenceParse {
    std::string shape;       // as TreeShape writes it
    std::string parameters;  // as ParameterList writes it
};

ReferenceParse ParseByReference(const char* text);

}  // namespace kovra::test

#endif
