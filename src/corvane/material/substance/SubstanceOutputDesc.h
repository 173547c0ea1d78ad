#pragma once

#include <string>

namespace vesk {

// One output of a Substance graph: the image it renders and what that image
// is used for.
struct SubstanceOutputDesc
{
    // The usage of no material channel.
    static constexpr int sUsageNone = -1;

    std::string identifier;
    std::string label;
    // The number of the first usage name the description gives that is
    // known; sUsageNone when it gives none.
    int usage = sUsageNone;
};

} // namespace vesk
