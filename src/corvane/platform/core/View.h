#pragma once

#include <cstdint>

#include "corvane/platform/core/matrix.h"

namespace vesk {

// The camera as the renderer sees it: target size, vertical field of view,
// near plane, the sub-pixel jitter of progressive anti-aliasing, the stereo
// offsets and the camera-to-world transform (looking down local -Z, +Y up).
class View
{
public:
    uint32_t mWidth = 1, mHeight = 1;
    float mFieldOfView = 45.0f;
    float mNearPlane = 0.1f;
    // Sub-pixel cell c of a d x d grid, sub-cell a of a b x b grid inside it.
    uint32_t mKernelGrid = 1;
    uint32_t mSubKernelGrid = 1;
    uint32_t mKernelIndex = 0;
    uint32_t mSubKernelIndex = 0;
    // Projection shift in clip-space units (2 = the whole width or height).
    float mJitterX = 0.0f, mJitterY = 0.0f;
    // 1 for a whole picture; l for one of the l x l interleaved tiles of a
    // capture, whose kernel cell c puts the view's pixel (x, y) on the
    // picture's (x l + c mod l, y l + c / l).
    uint32_t mTileGrid = 1;
    // Stereo: the eye's move along the camera's own X axis, and the
    // horizontal shift of the projection centre in clip space.
    float mEyeOffset = 0.0f;
    float mProjectionOffset = 0.0f;
    matrix mTransform;

    // Pushes the device's projection stack and loads a perspective with an
    // infinite far plane, shifted by (mProjectionOffset - mJitterX,
    // -mJitterY) in clip space when jitter is set. The caller pops it.
    void pushProjectionMatrix(float depthBias, bool jitter) const;
    // Pushes the device's view stack with the inverse of the transform, the
    // eye moved by mEyeOffset along the camera's X axis. The caller pops it.
    void pushViewMatrix() const;
    // The unit world-space direction of the ray through pixel position
    // (px, py) from the bottom-left corner; out receives x, y, z.
    void unproject(float* out, float px, float py) const;
    // Millimetres for a 24 mm high frame.
    float getFocalLength() const;
    void setFocalLength(float millimetres);
    void setSubPixelKernels(unsigned a, unsigned b, unsigned c, unsigned d);
    // Scale, and offset in noise texels, that tile a noise texture over the
    // picture in step with the jitter: over a tile, on the picture's pixels,
    // so that the tiles make one noise rather than l x l blocks of it. Each
    // sub-kernel sample moves the look-up by its own whole texels, so the
    // samples of a pixel read different noise and average it.
    void computeTiledNoise(unsigned noiseWidth, unsigned noiseHeight, float* out) const;
    // FNV-1 over what changes the picture: size, field of view, near plane
    // and transform; jitter, kernels and stereo offsets stay out.
    uint64_t getHash() const;
};

} // namespace vesk
