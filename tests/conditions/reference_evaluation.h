#ifndef KOVRA_TESTS_CONDITIONS_REFERENCE_EVALUATION_H
#define KOVRA_TESTS_CONDITIONS_REFERENCE_EVALUATION_H

// Evaluation and the test condition text on a reference tree, written step by step
// after their description (parameter values searched for one by one, a recursive
// GetResult and CreateTestCondition), to check the library's walks with their own
// stacks against. Test use only: the recursion depth follows the input.

#include <string>

#include "reference_parser.h"

namespace kovra::test {

// Assigns the parameter values to the tree's leaves and evaluates it.
double ResultByReference(ReferenceTree& tree, const char* values);

// The canonical text of the tree; false when it cannot be rendered.
bool TestConditionByReference(const ReferenceTree& tree, std::string& out);

}  // namespace kovra::test

#endif
