#pragma once

#include "corvane/platform/image/ImageSampler.h"

namespace vesk {

// Samples a cube image in a direction, from the one face the direction
// points at (no filtering across faces). Faces follow the render device's
// convention: +X, -X, +Y, -Y, +Z, -Z.
struct CubeSampler
{
    ImageSampler faces[6];

    CubeSampler(const SmartReference<Image>& image, bool sRGB, unsigned level);

    // The face a direction points at and its coordinates there: u along
    // columns, v along stored rows, both 0 to 1. Ties go to x before y
    // before z; a zero component counts as positive.
    static void cubeLookup(float x, float y, float z, int& face, float& u, float& v);
    // The direction a face position stands for (the inverse of cubeLookup):
    // s across columns and t across stored rows, both -1 to 1.
    static void getFaceDirection(int face, float s, float t, float* direction);

    void sampleBilinear(float* out, float x, float y, float z) const;
};

} // namespace vesk
