#pragma once

namespace vesk {

class MaterialSubroutine;

// The second, clear-coat-like reflection layer of a reflection class in the
// secondary slot: its strength and fresnel, each the strength of a colour. The values
// exist in every slot (their defaults go out where no field edits them).
struct SecondaryLayer
{
    // Adds the intensity and fresnel fields; the intensity slider runs to
    // intensityMaximum with its log scale.
    void addFields(MaterialSubroutine& subroutine, float intensityMaximum, float intensityLogScale);

    float mIntensity = 1.0f;
    float mIntensityColor[3] = {1.0f, 1.0f, 1.0f};
    float mFresnel = 1.0f;
    float mFresnelColor[3] = {1.0f, 1.0f, 1.0f};
};

} // namespace vesk
