#pragma once

#include <string>

namespace vesk {

// How the material text holds a path: as a bare token when that reads back
// as the path, else in quotes. The bare word "nil" stands for no path.
class MaterialTextToken
{
public:
    static const char sNil[];

    // Quoted when empty, when it holds a blank, starts with a quote or is
    // the word for no path.
    static std::string fromPath(const std::string& path);
};

} // namespace vesk
