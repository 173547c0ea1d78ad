#pragma once

#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/core/MaterialSubroutine.h"

namespace corvane_test {

// Puts a snippet into every pass that reads the subdivision and displacement
// uniforms, which untessellated shaders otherwise lack.
class TessellationProbe : public vesk::MaterialSubroutine
{
public:
    explicit TessellationProbe(vesk::MaterialResource& material)
        : MaterialSubroutine(Init{&material, vesk::SLOT_EXTRA})
    {
    }

    void build(vesk::MaterialPass, vesk::ShaderResourceDesc& desc) override
    {
        addSnippet(desc, "../../../tests/material/shaders/tessellationProbe");
    }

    // The material read from text, with the probe added and built again.
    static void read(vesk::MaterialResource& material, const std::string& text)
    {
        material.read(text.c_str());
        material.setSubroutine(vesk::SLOT_EXTRA, new TessellationProbe(material));
        material.build(0);
    }
};

} // namespace corvane_test
