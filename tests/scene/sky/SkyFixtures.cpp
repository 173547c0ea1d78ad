/*
 * Builds the test images (cubes coloured by direction, one-colour flat images) and moves skies to
 * and from bytes through memory streams, so a test can change the bytes between writeSky and
 * readSky.
 */
#include "scene/sky/SkyFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/image/CubeSampler.h"
#include "corvane/platform/image/ImageSampler.h"

namespace corvane_test {

vesk::SmartReference<vesk::Image> makeCube(uint32_t size, const CubeFunction& function, uint8_t format)
{
    vesk::SmartReference<vesk::Image> cube = vesk::Image::create(vesk::ImageDesc(size, size, format, 1, 6));
    for (int face = 0; face < 6; ++face) {
        const vesk::ImageSampler sampler(cube, false, 0, face);
        for (uint32_t j = 0; j < size; ++j) {
            for (uint32_t i = 0; i < size; ++i) {
                float d[3];
                // Texel centres map to -1 to 1 across the face: for size 4, i = 0 gives 0.5 x 2 /
                // 4 - 1 = -0.75.
                vesk::CubeSampler::getFaceDirection(face, (i + 0.5f) * 2.0f / size - 1.0f,
                                                    (j + 0.5f) * 2.0f / size - 1.0f, d);
                // The face direction is normalised so the function always gets a unit vector.
                const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                for (float& axis : d)
                    axis /= length;
                float rgba[4];
                function(d, rgba);
                sampler.write(i, j, rgba);
            }
        }
    }
    return cube;
}

vesk::SmartReference<vesk::Image> makeFlat(uint32_t width, uint32_t height, uint8_t format, const float rgba[4])
{
    vesk::SmartReference<vesk::Image> image = vesk::Image::create(vesk::ImageDesc(width, height, format));
    const vesk::ImageSampler sampler(image, false, 0, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            sampler.write(x, y, rgba);
    return image;
}

void directionColor(const float direction[3], float rgba[4])
{
    for (int i = 0; i < 3; ++i)
        rgba[i] = 0.5f + 0.5f * direction[i];
    rgba[3] = 1.0f;
}

std::string writeSky(const vesk::SkyBoxResource& sky)
{
    vesk::MemoryWriteStream stream(4096, 4096);
    vesk::Serializer out(stream);
    // A failed write is reported, but the bytes written so far are still returned.
    EXPECT_TRUE(sky.write(out));
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.length()));
}

vesk::SmartReference<vesk::SkyBoxResource> readSky(const std::string& bytes)
{
    // The bytes go through create's serializer overload, the inline read that the file tests show
    // never refuses a sky.
    vesk::MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    vesk::Serializer in(stream);
    return vesk::SkyBoxResource::create(in);
}

} // namespace corvane_test
