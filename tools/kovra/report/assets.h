#ifndef KOVRA_TOOL_REPORT_ASSETS_H
#define KOVRA_TOOL_REPORT_ASSETS_H

// The style sheet and scripts of the report's pages, compiled into the tool byte for
// byte from the files in report/assets/ (embed_assets.cmake makes the table).

#include <cstddef>

namespace kovra_tool {

struct ReportAsset {
    const char* name;  // the file name under DIR/assets/
    const unsigned char* bytes;
    std::size_t size;
};

extern const ReportAsset kReportAssets[];
extern const std::size_t kReportAssetCount;

}  // namespace kovra_tool

#endif
