#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"

namespace vesk {

// Splits every triangle into patches in the tessellation stages, as finely
// as "Tessellation" asks relative to the mesh's size. On a device without
// those stages the material draws triangles and a tinted line says why.
class SRSubdivisionFlat : public MaterialSubroutine
{
public:
    // addGpuComment: whether this constructor appends the line; a derived
    // class with more fields passes false and appends it after them.
    SRSubdivisionFlat(const Init& init, bool addGpuComment);
    explicit SRSubdivisionFlat(const Init& init) : SRSubdivisionFlat(init, true) {}

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    // Appends the tinted "no tessellation" line when the device lacks the
    // stages; shared by the classes that ask for patches.
    static void addGpuComment(MaterialSubroutine& subroutine);

    float mTessellation = 128.0f;

protected:
    // The snippet of the stages, without the defines.
    virtual const char* getSnippet() const { return "subdivision/flat"; }

private:
    PassHandles mTessellationFactor;
};

} // namespace vesk
