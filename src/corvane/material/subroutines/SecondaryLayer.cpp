#include "corvane/material/subroutines/SecondaryLayer.h"

#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/SubroutineValues.h"

namespace vesk {

void SecondaryLayer::addFields(MaterialSubroutine& subroutine, float intensityMaximum, float intensityLogScale)
{
    subroutine.addField(
        new MatFieldFloat("Secondary Intensity", mIntensity, 0.0f, intensityMaximum, intensityLogScale), false, false);
    subroutine.addField(new MatFieldColor("Secondary Intensity Color", mIntensityColor), true, true);
    subroutine.addField(new MatFieldFloat("Secondary Fresnel", mFresnel, 0.0f, 1.0f, 1.0f), false, false);
    subroutine.addField(new MatFieldColor("Secondary Fresnel Color", mFresnelColor), true, true);
}

void SecondaryLayer::getIntensity(float out[3]) const
{
    SubroutineValues::scaled(mIntensityColor, mIntensity, out);
}

void SecondaryLayer::getFresnel(float out[3]) const
{
    SubroutineValues::scaled(mFresnelColor, mFresnel, out);
}

} // namespace vesk
