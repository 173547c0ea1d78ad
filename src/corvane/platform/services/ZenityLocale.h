#pragma once

#include <string>
#include <vector>

namespace vesk {

// The locale every zenity we run needs: it takes its arguments and prints
// its answers in its locale's character set, while our texts and the paths
// we read back are UTF-8.
class ZenityLocale
{
public:
    // What zenity's environment needs on top of ours ("NAME=value" each).
    static std::vector<std::string> environment();
};

} // namespace vesk
