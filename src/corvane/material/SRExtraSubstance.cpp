#include "corvane/material/SRExtraSubstance.h"

#include "corvane/material/MatFieldSubstanceInput.h"
#include "corvane/material/MatFieldSubstanceRef.h"
#include "corvane/material/MatFieldTexture.h"
#include "corvane/material/MaterialResource.h"

namespace vesk {

SRExtraSubstance::SRExtraSubstance(const Init& init) : MaterialSubroutine(init)
{
    addField(new MatFieldSubstanceRef(*this), true, false);
}

void SRExtraSubstance::link(MaterialPass pass, cpr::Shader*)
{
    // The merge asks for the depth and normal pass, so a drawn material
    // links it once per build.
    if (pass == PASS_DEPTH_NORMAL && mSubstance)
        mSubstance->compute();
}

void SRExtraSubstance::setSubstance(const SmartReference<SubstanceResource>& substance)
{
    mSubstance = substance;
    truncateFields(1);
    // An input whose identifier already names a field gets none: its text
    // line would reach the other field.
    if (mSubstance)
        for (SubstanceInput* input : mSubstance->getInputs())
            if (!getField(input->getDesc().identifier.c_str()))
                addField(new MatFieldSubstanceInput(mSubstance, *input), true, false);
    applyToParentResource(true);
}

void SRExtraSubstance::applyToParentResource(bool onlyEmpty)
{
    MaterialResource* material = getMaterial();
    if (!mSubstance || !material)
        return;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        const SmartReference<MaterialSubroutine> subroutine = material->getSubroutine(slot);
        for (size_t index = 0; subroutine && index < subroutine->getFieldCount(); ++index) {
            const SmartReference<MatField> field = subroutine->getField(index);
            if (field->getType() != MatFieldTexture::sType)
                continue;
            MatFieldTexture& texture = static_cast<MatFieldTexture&>(*field);
            const SmartReference<TextureResource> rendered = mSubstance->getTexture(field->mName.c_str());
            if (rendered && !(onlyEmpty && texture.getTexture()))
                texture.setTexture(rendered);
        }
    }
}

} // namespace vesk
