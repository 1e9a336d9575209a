#ifndef KOVRA_TESTS_CONDITIONS_REFERENCE_PARSER_H
#define KOVRA_TESTS_CONDITIONS_REFERENCE_PARSER_H

// A plain recursive parser that copies its three work texts at every split, written
// step by step after the parse's description, to check the library's position-based
// parser against. Test use only: its recursion depth follows the input.

#include <string>

namespace kovra::test {

struct ReferenceParse {
    std::string shape;       // as TreeShape writes it
    std::string parameters;  // as ParameterList writes it
};

ReferenceParse ParseByReference(const char* text);

}  // namespace kovra::test

#endif
