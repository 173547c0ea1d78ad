/*
 * Adds the secondary layer's four fields to the given subroutine, each bound to one member of this
 * struct. The caller sets the intensity range, while the fresnel range is fixed at 0 to 1.
 */
#include "corvane/material/subroutines/SecondaryLayer.h"

#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/core/MaterialSubroutine.h"

namespace vesk {

void SecondaryLayer::addFields(MaterialSubroutine& subroutine, float intensityMaximum, float intensityLogScale)
{
    // The caller supplies the slider's maximum and log scale, so each reflection class can size
    // the intensity range differently.
    subroutine.addField(new MatFieldFloat("Secondary Intensity", mIntensity, 0.0f, intensityMaximum,
                                          intensityLogScale, MatField::ROLE_STRENGTH),
                        false, false);
    subroutine.addField(new MatFieldColor("Secondary Intensity Color", mIntensityColor, MatField::ROLE_COLOR), true,
                        true);
    subroutine.addField(new MatFieldFloat("Secondary Fresnel", mFresnel, 0.0f, 1.0f, 1.0f, MatField::ROLE_STRENGTH),
                        false, false);
    subroutine.addField(new MatFieldColor("Secondary Fresnel Color", mFresnelColor, MatField::ROLE_COLOR), true, true);
}

} // namespace vesk
