/*
 * Asks only for the image-light pass and adds the unlit snippet there; link and bind are not
 * overridden.
 */
#include "corvane/material/subroutines/SRDiffusionUnlit.h"

namespace vesk {

SRDiffusionUnlit::SRDiffusionUnlit(const Init& init) : MaterialSubroutine(init)
{
    mDesiredPasses = 1 << PASS_IMAGE_LIGHT;
}

void SRDiffusionUnlit::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass == PASS_IMAGE_LIGHT)
        addSnippet(desc, "diffusion/unlit");
}

} // namespace vesk
