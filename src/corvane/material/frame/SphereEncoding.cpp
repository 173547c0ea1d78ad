/*
 * Projects a six-face cube image onto nine spherical harmonic coefficients per channel and turns
 * them into shader constants. For each texel, loadCubeMap adds the sampled colour times each basis
 * function at the texel's direction, weighted by the texel's solid angle. It then normalises over
 * the whole sphere. diffuseConvolution scales the bands in place, and getShaderParams folds in the
 * basis constants and a per-channel scale, writing into a buffer the object holds.
 */
#include "corvane/material/frame/SphereEncoding.h"

#include <cmath>

#include "corvane/material/frame/BrightnessBound.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageSampler.h"

namespace vesk {

const float SphereEncoding::sEquationConstants[sCoefficientCount] = {
    0.28209478f, 0.4886025f, 0.4886025f, 0.4886025f, 1.0925485f, 1.0925485f, 0.31539157f, 1.0925485f, 0.54627424f};

namespace {

constexpr int sCubeFaces = 6;
constexpr float sFourPi = 12.566371f;

// The polynomial of each coefficient at a unit direction.
void evaluatePolynomials(float x, float y, float z, float out[SphereEncoding::sCoefficientCount])
{
    out[0] = 1.0f;
    out[1] = y;
    out[2] = z;
    out[3] = x;
    out[4] = x * y;
    out[5] = y * z;
    out[6] = 3.0f * z * z - 1.0f;
    out[7] = x * z;
    out[8] = x * x - y * y;
}

} // namespace

void SphereEncoding::getTexelDirection(int face, uint32_t i, uint32_t j, uint32_t n, float out[3])
{
    // Texel centres map into -1..1. With n = 4, i = 0 gives u = -0.75 and i = 3 gives 0.75.
    const float u = (float(i) + 0.5f) * 2.0f / float(n) - 1.0f;
    const float v = (float(j) + 0.5f) * 2.0f / float(n) - 1.0f;
    const float directions[sCubeFaces][3] = {{1.0f, -v, -u}, {-1.0f, -v, u}, {u, 1.0f, v},
                                             {u, -1.0f, -v}, {u, -v, 1.0f},  {-u, -v, -1.0f}};
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = directions[face][axis];
}

bool SphereEncoding::loadCubeMap(const SmartReference<Image>& image)
{
    // All six faces are checked before any summing, so a failure returns with the coefficients
    // untouched.
    if (!image || image->desc.faces != sCubeFaces || image->desc.width != image->desc.height)
        return false;
    for (int face = 0; face < sCubeFaces; ++face)
        if (!ImageSampler(image, false, 0, face).isUsable())
            return false;
    double sums[sCoefficientCount][4] = {};
    double totalWeight = 0.0;
    const uint32_t size = image->desc.width;
    for (int face = 0; face < sCubeFaces; ++face) {
        const ImageSampler sampler(image, false, 0, face);
        for (uint32_t j = 0; j < size; ++j) {
            for (uint32_t i = 0; i < size; ++i) {
                float d[3];
                getTexelDirection(face, i, j, size, d);
                // One axis is 1, so this is u^2 + v^2 + 1.
                const float lengthSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                const float length = std::sqrt(lengthSquared);
                // The solid angle a texel covers shrinks towards the corners.
                const float weight = 4.0f / (lengthSquared * length);
                float polynomials[sCoefficientCount];
                // The polynomials are evaluated at the unit direction, not at the raw face point.
                evaluatePolynomials(d[0] / length, d[1] / length, d[2] / length, polynomials);
                float color[4];
                sampler.read(i, j, color);
                for (int k = 0; k < sCoefficientCount; ++k)
                    for (int c = 0; c < 4; ++c)
                        sums[k][c] += double(weight * color[c] * sEquationConstants[k] * polynomials[k]);
                totalWeight += weight;
            }
        }
    }
    // Each weight is the texel's solid angle times a factor that depends only on the face size.
    // Scaling by 4π over the total makes the weights sum to exactly 4π, whatever the face size.
    const double scale = double(sFourPi) / totalWeight;
    for (int k = 0; k < sCoefficientCount; ++k)
        for (int c = 0; c < 4; ++c)
            mCoefficients[k][c] = float(sums[k][c] * scale);
    return true;
}

void SphereEncoding::diffuseConvolution()
{
    // Lambert's cosine lobe keeps band 1 at 2/3 and band 2 at 1/4.
    for (int k = 1; k < sCoefficientCount; ++k) {
        // k = 1 to 3 is band 1 and k = 4 to 8 is band 2. Band 0, at k = 0, is left unchanged.
        const float factor = k < 4 ? 0.6666667f : 0.25f;
        for (float& value : mCoefficients[k])
            value *= factor;
    }
}

const float* SphereEncoding::getShaderParams(float r, float g, float b, float a) const
{
    const float scale[4] = {r, g, b, a};
    for (int k = 0; k < sCoefficientCount; ++k)
        for (int c = 0; c < 4; ++c)
            mShaderParams[k][c] = BrightnessBound::scale(sEquationConstants[k] * mCoefficients[k][c], scale[c]);
    return &mShaderParams[0][0];
}

} // namespace vesk
