#pragma once

#include "corvane/material/MaterialSubroutine.h"
#include "corvane/material/SubstanceResource.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

// Takes a material's textures from a Substance archive. It adds no shader
// code: it holds the archive, a field for the archive's file and one per
// editable input, renders the archive again whenever the material is built,
// and puts the channel textures into the material's texture fields named
// after the channels.
class SRExtraSubstance : public MaterialSubroutine
{
public:
    explicit SRExtraSubstance(const Init& init);

    // Renders the archive once per build, in the pass every drawn material has.
    void link(MaterialPass pass, cpr::Shader* shader) override;

    // Attaches an archive (null detaches): the input fields become the
    // archive's (one per identifier), and empty texture fields of the
    // material take its textures.
    void setSubstance(const SmartReference<SubstanceResource>& substance);
    const SmartReference<SubstanceResource>& getSubstance() const { return mSubstance; }
    // Puts the channel textures into the material's texture fields of the
    // same names; with onlyEmpty, only into fields without a texture.
    void applyToParentResource(bool onlyEmpty);

private:
    SmartReference<SubstanceResource> mSubstance;
};

} // namespace vesk
