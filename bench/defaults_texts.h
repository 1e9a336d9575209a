#ifndef KOVRA_BENCH_DEFAULTS_TEXTS_H
#define KOVRA_BENCH_DEFAULTS_TEXTS_H

// Defaults files made up for the tool's benchmarks, with CR LF line ends as the host
// writes them.

#include <string>

namespace kovra_bench {

// Components of rules on two parameters, with one "and" for "&&" in every hundredth
// rule, so there is something to report: about 54 bytes a rule.
inline std::string DefaultsText(int components, int rules)
{
    std::string text;
    for (int c = 0; c < components; ++c) {
        text += "TABLE COMPONENT" + std::to_string(c) + "\r\nBEGIN\r\n";
        for (int r = 0; r < rules; ++r) {
            text += "\tdrawing-" + std::to_string(r) + ".dwg, [Type] == \"T" + std::to_string(r % 37) + "\" " +
                    (r % 100 == 99 ? "and" : "&&") + " [Size] > " + std::to_string(r) + ".5\r\n";
        }
        text += "END\r\n\r\n";
    }
    return text;
}

// Components whose rules use many parameter names: one of 700 that several rules share
// and one that the rule alone uses, about 55 bytes a rule.
inline std::string ManyParametersText(int components, int rules)
{
    std::string text;
    for (int c = 0; c < components; ++c) {
        text += "TABLE COMP" + std::to_string(c) + "\r\nBEGIN\r\n";
        for (int r = 0; r < rules; ++r) {
            text += "\td-" + std::to_string(r) + ".dwg, [Width" + std::to_string(r % 700) + "] > " +
                    std::to_string(r) + " && [Height" + std::to_string(r) + "] == \"H" + std::to_string(r % 13) +
                    "\"\r\n";
        }
        text += "END\r\n\r\n";
    }
    return text;
}

}  // namespace kovra_bench

#endif
