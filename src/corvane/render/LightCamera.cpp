#include "corvane/render/LightCamera.h"

#include <algorithm>
#include <cmath>

#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/Frustum.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

constexpr int sPointFaces = 6;
// A perspective of 180 degrees or more has no finite projection.
constexpr float sMaxSpotAngle = 179.0f;
// The near plane sits at half the emitter's size, but never nearer the far
// one than this fraction of it.
constexpr float sMaxNearFraction = 0.5f;
constexpr float sNearOfRadius = 0.001f;
// A directional light's box is widened on every side by this part of its
// range, by a little relative to its coordinates (so that a flat range far
// from the origin stays a range in floats), and by no less than an absolute
// minimum (so that a flat range at 0 does too).
constexpr float sRangeMargin = 1.0f / 1024.0f;
constexpr float sCoordinateMargin = 1.0f / 65536.0f;
constexpr float sMinMargin = 1e-4f;

// Each cube face's viewing direction and up axis in the light's frame.
struct OmniFace
{
    vect view;
    vect up;
};
const OmniFace sOmniFaces[sPointFaces] = {
    {vect(1, 0, 0), vect(0, 1, 0)},  {vect(-1, 0, 0), vect(0, 1, 0)}, {vect(0, 1, 0), vect(1, 0, 0)},
    {vect(0, -1, 0), vect(1, 0, 0)}, {vect(0, 0, 1), vect(0, 1, 0)},  {vect(0, 0, -1), vect(0, 1, 0)},
};

// The rotations of the six faces (the last is the identity), made once.
const matrix* omniOrientations()
{
    static const struct Orientations {
        Orientations()
        {
            for (int face = 0; face < sPointFaces; ++face) {
                const vect back = sOmniFaces[face].view * -1.0f;
                const vect up = sOmniFaces[face].up;
                matrix& m = mFaces[face];
                m.setColumn(0, up.cross(back));
                m.setColumn(1, up);
                m.setColumn(2, back);
            }
        }
        matrix mFaces[sPointFaces];
    } sOmniOrientations;
    return sOmniOrientations.mFaces;
}

bool allFinite(const float* values, size_t count)
{
    return std::all_of(values, values + count, [](float value) { return std::isfinite(value); });
}

// Some length, and a finite square of it.
bool hasLength(const vect& axis)
{
    const float length2 = axis.dot(axis);
    return length2 > 0.0f && std::isfinite(length2);
}

void widen(float& low, float& high)
{
    const float margin = std::max({std::fabs(high - low) * sRangeMargin,
                                   std::max(std::fabs(low), std::fabs(high)) * sCoordinateMargin, sMinMargin});
    low -= margin;
    high += margin;
}

} // namespace

int LightCamera::getFaceCount(const Light& light)
{
    return light.mType == Light::LIGHT_POINT ? sPointFaces : 1;
}

bool LightCamera::reachesAnything(const Light& light)
{
    const float values[] = {light.mColor[0],   light.mColor[1],     light.mColor[2],       light.mBrightness,
                            light.mSize,       light.mRadius,       light.mAttenuation,    light.mSpotAngle,
                            light.mSpotSharpness, light.mSpotVignette, light.mGelTiling};
    if (!allFinite(values, std::size(values)) || !allFinite(light.mWorldMatrix.m, 16))
        return false;
    const matrix& m = light.mWorldMatrix;
    const bool axes = hasLength(m.getColumn(0)) && hasLength(m.getColumn(1)) && hasLength(m.getColumn(2));
    switch (light.mType) {
    case Light::LIGHT_DIRECTIONAL: return hasLength(m.getColumn(2));
    case Light::LIGHT_SPOT: return axes && light.mRadius > 0.0f && light.mSpotAngle > 0.0f;
    case Light::LIGHT_POINT: return axes && light.mRadius > 0.0f;
    default: return false;
    }
}

bool LightCamera::isOutside(const Frustum& frustum, const AxisBounds& bounds)
{
    for (const float* plane : frustum.mPlanes) {
        float distance = plane[3];
        for (int axis = 0; axis < 3; ++axis)
            distance += plane[axis] * (plane[axis] > 0.0f ? bounds.max[axis] : bounds.min[axis]);
        if (distance < 0.0f)
            return true;
    }
    return false;
}

bool LightCamera::setFace(const Light& light, int face, const std::vector<const MeshRenderable*>& renderables)
{
    if (light.mType != Light::LIGHT_DIRECTIONAL) {
        const bool point = light.mType == Light::LIGHT_POINT;
        mFrame = point ? light.mWorldMatrix.mul44(omniOrientations()[face]) : light.mWorldMatrix;
        mOrthographic = false;
        mFieldOfView = point ? 90.0f : std::min(light.mSpotAngle, sMaxSpotAngle);
        mFar = light.mRadius;
        mNear = std::min(std::max(0.5f * light.mSize, sNearOfRadius * light.mRadius), sMaxNearFraction * mFar);
    } else {
        const vect z = light.mWorldMatrix.getColumn(2).getUnit();
        const vect x = z.perpUnit();
        const vect axes[3] = {x, z.cross(x).getUnit(), z};
        float low[3], high[3];
        std::fill(low, low + 3, MathUtil::Infinityf);
        std::fill(high, high + 3, -MathUtil::Infinityf);
        for (const MeshRenderable* mesh : renderables) {
            float meshLow[3], meshHigh[3];
            for (int axis = 0; axis < 3; ++axis)
                mesh->mWorldBounds.getExtents(axes[axis], meshLow[axis], meshHigh[axis]);
            if (!allFinite(meshLow, 3) || !allFinite(meshHigh, 3))
                continue;
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], meshLow[axis]);
                high[axis] = std::max(high[axis], meshHigh[axis]);
            }
        }
        if (!(low[2] <= high[2]))
            return false;
        for (int axis = 0; axis < 3; ++axis)
            widen(low[axis], high[axis]);
        mFrame = matrix();
        for (int axis = 0; axis < 3; ++axis)
            mFrame.setColumn(unsigned(axis), axes[axis]);
        mFrame.setColumn(3, vect(z.x * high[2], z.y * high[2], z.z * high[2], 1.0f));
        mOrthographic = true;
        const float box[4] = {low[0], high[0], low[1], high[1]};
        std::copy(box, box + 4, mBox);
        mNear = 0.0f;
        mFar = high[2] - low[2];
    }
    mView = mFrame;
    mView.invertAffine();
    return true;
}

void LightCamera::push() const
{
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::push();
    if (mOrthographic)
        cpr::Mat::loadOrtho(mBox[0], mBox[1], mBox[2], mBox[3], mNear, mFar, 0.0f);
    else
        cpr::Mat::loadPerspective(mFieldOfView, 1.0f, mNear, mFar, 0.0f);
    cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
    cpr::Mat::push();
    cpr::Mat::load(mView.m);
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
}

} // namespace vesk
