#pragma once

#include <unistd.h>

#include <string>
#include <vector>

namespace corvane_test {

// Where the build puts the tools (the tools' test program is told).
inline const std::string sTools = std::string(CORVANE_TOOLS_DIR) + "/";
// The software GL driver loses memory of its own; with this setting in its
// environment LeakSanitizer leaves that out of a tool's report.
inline const std::string sLeakSuppressions =
    std::string("LSAN_OPTIONS=suppressions=") + CORVANE_SOURCE_DIR + "/tests/support/GLDriverLeaks.supp";
// The source tree, which holds the materials and skies the tools read.
inline const std::string sSource = CORVANE_SOURCE_DIR;

// This process's environment, with the driver's leaks left out: the whole
// environment of a tool started with a log (ChildProcess).
inline std::vector<std::string> toolEnvironment()
{
    std::vector<std::string> environment = {sLeakSuppressions};
    for (char** variable = environ; *variable; ++variable)
        if (std::string(*variable).rfind("LSAN_OPTIONS=", 0) != 0)
            environment.push_back(*variable);
    return environment;
}

} // namespace corvane_test
