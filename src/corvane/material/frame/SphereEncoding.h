#pragma once

#include <cstdint>

#include "corvane/platform/core/SmartReference.h"

namespace vesk {

class Image;

// Light arriving from every direction as nine real spherical harmonics
// (bands 0 to 2) per channel, projected from a cube image.
class SphereEncoding
{
public:
    static constexpr int sCoefficientCount = 9;
    // The basis constant of each coefficient's band.
    static const float sEquationConstants[sCoefficientCount];

    // The unnormalised direction through texel (i, j) of a face of an n x n
    // cube face (faces +X, -X, +Y, -Y, +Z, -Z).
    static void getTexelDirection(int face, uint32_t i, uint32_t j, uint32_t n, float out[3]);

    // Projects level 0 of a square six-face image. False, the coefficients
    // untouched, for no image, another shape, or a format without float
    // conversion.
    bool loadCubeMap(const SmartReference<Image>& image);
    // From radiance to irradiance: bands 1 and 2 scaled by 2/3 and 1/4.
    void diffuseConvolution();
    // Coefficient k times its constant times (r, g, b, a), each entry and
    // each scale within the brightness bound; the shader sums entry k times
    // polynomial k of the direction. Valid until the next call.
    const float* getShaderParams(float r, float g, float b, float a) const;

    // Coefficient k of red, green, blue and alpha at [k][0..3].
    float mCoefficients[sCoefficientCount][4] = {};
    mutable float mShaderParams[sCoefficientCount][4] = {};
};

} // namespace vesk
