#pragma once

#include <cstddef>

#include "corvane/platform/resource/ShaderResourceDesc.h"
#include "corvane/platform/resource/ShaderText.h"

namespace vesk {

// One row of a renderer's program table: the stage files, the uniform names
// in the order of the enum the renderer reads them by, and the variant. The
// renderer builds from its table and a check of every program reads the
// same table, so each program is named once. make ties the names to the
// enum's count at compile time.
struct ShaderProgramDesc
{
    // Makes the variant's defines and snippets; null for the plain program.
    using Variant = ShaderResourceDesc (*)();

    template <size_t Count, size_t N>
    static constexpr ShaderProgramDesc make(const char* const (&paths)[ShaderText::sStageCount],
                                            const char* const (&params)[N], Variant variant = nullptr)
    {
        static_assert(N == Count, "one uniform name per enumerator");
        ShaderProgramDesc desc{};
        for (int stage = 0; stage < ShaderText::sStageCount; ++stage)
            desc.paths[stage] = paths[stage];
        desc.params = params;
        desc.paramCount = N;
        desc.variant = variant;
        return desc;
    }
    // A program of a vertex and a fragment stage.
    template <size_t Count, size_t N>
    static constexpr ShaderProgramDesc make(const char* vertex, const char* fragment, const char* const (&params)[N],
                                            Variant variant = nullptr)
    {
        const char* const paths[ShaderText::sStageCount] = {vertex, nullptr, nullptr, nullptr, fragment, nullptr};
        return make<Count>(paths, params, variant);
    }

    // The variant's description; empty without one.
    ShaderResourceDesc makeVariant() const;

    // In stage order (vertex, hull, domain, geometry, fragment, compute),
    // null where absent.
    const char* paths[ShaderText::sStageCount];
    const char* const* params;
    size_t paramCount;
    Variant variant;
};

} // namespace vesk
