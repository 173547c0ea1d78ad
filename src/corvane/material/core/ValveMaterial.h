#pragma once

#include <string>

namespace vesk {

// The material files of the Valve game engine (".vmt", as the Dota models
// carry them) turned into a material text over the Dota subroutines. Only
// the keys that map to a field are read; every other token is skipped, so
// any text translates.
class ValveMaterial
{
public:
    // The material text for the file's text; texture names are resolved
    // beside the file, in folder (with its final slash).
    static std::string translateValve(const char* text, const char* folder);
};

} // namespace vesk
