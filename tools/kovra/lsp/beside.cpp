#include "beside.h"

namespace kovra_tool::lsp {

namespace {

const std::string kCases = ".cases";

bool EndsWithCases(const std::string& text)
{
    return text.size() > kCases.size() && text.compare(text.size() - kCases.size(), kCases.size(), kCases) == 0;
}

}  // namespace

bool IsCasesFile(const OpenDocument& open)
{
    return EndsWithCases(open.path);
}

std::string DefaultsPathOf(const OpenDocument& cases)
{
    return cases.path.substr(0, cases.path.size() - kCases.size()) + ".tbl";
}

std::string DefaultsUriOf(const std::string& casesUri)
{
    return EndsWithCases(casesUri) ? casesUri.substr(0, casesUri.size() - kCases.size()) + ".tbl" : "";
}

}  // namespace kovra_tool::lsp
