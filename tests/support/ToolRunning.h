#pragma once

#include <string>

namespace corvane_test {

// Where the build puts the tools (the tools' test program is told).
inline const std::string sTools = std::string(CORVANE_TOOLS_DIR) + "/";
// The software GL driver loses memory of its own; with this setting in its
// environment LeakSanitizer leaves that out of a tool's report.
inline const std::string sLeakSuppressions =
    std::string("LSAN_OPTIONS=suppressions=") + CORVANE_SOURCE_DIR + "/tests/support/GLDriverLeaks.supp";
// The source tree, which holds the materials and skies the tools read.
inline const std::string sSource = CORVANE_SOURCE_DIR;

} // namespace corvane_test
