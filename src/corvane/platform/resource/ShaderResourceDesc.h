#pragma once

#include <string>
#include <vector>

namespace vesk {

// One variant of a shader: preprocessor defines for every stage, and the
// snippets ("subroutines") spliced in front of each stage's text. Equal
// descriptions with equal stage files share one shader; order counts.
struct ShaderResourceDesc
{
    struct Define
    {
        // A null pointer leaves that text empty; an empty value defines the
        // name without one. An empty name is skipped.
        Define(const char* name, const char* value);

        std::string name;
        std::string value;
    };

    struct Subroutine
    {
        // The snippet's path without extension, relative to each stage
        // file's folder ("albedo/albedoMap"). An empty name is ignored.
        explicit Subroutine(const char* name);

        std::string name;
        // Defined just before the snippet's text, undefined after it.
        std::vector<Define> defines;
    };

    std::vector<Define> defines;
    std::vector<Subroutine> subroutines;
};

} // namespace vesk
