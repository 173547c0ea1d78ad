#pragma once

#include "corvane/material/core/MaterialSubroutine.h"

namespace vesk {

// Shows the albedo as it is: the surface takes no light, so only the
// image-light pass draws it.
class SRDiffusionUnlit : public MaterialSubroutine
{
public:
    explicit SRDiffusionUnlit(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
};

} // namespace vesk
