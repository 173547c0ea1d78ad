/*
 * Bilinear sampling of one plane. getFootprint clamps a coordinate in texel units and splits it
 * into a first texel and the weight of the next. The constructor copies the plane's pointer, pixel
 * size and dimensions. sampleTexels reads the four texels around a point through the reader and
 * blends them.
 */
#include "corvane/platform/image/ImageSampler.h"

#include <algorithm>

#include "cpr/src/PixelFormat.h"

namespace vesk {

uint32_t ImageSampler::getFootprint(float position, uint32_t size, float sizeF, float& fraction)
{
    if (size < 2) {
        fraction = 0.0f;
        return 0;
    }
    position = position > 0.0f ? position : 0.0f;
    // The upper clamp keeps first + 1 inside the side. With size 4, position 10 becomes 2.5,
    // giving texels 2 and 3 at fraction 0.5.
    position = std::min(position, sizeF - 1.5f);
    // Very wide planes round their float size up; the texel stays inside.
    const uint32_t first = std::min(static_cast<uint32_t>(position), size - 2);
    fraction = position - static_cast<float>(first);
    return first;
}

ImageSampler::ImageSampler(const SmartReference<Image>& image, bool sRGB, unsigned level, unsigned face)
    : reader(image ? image->desc.format : 0, sRGB), writer(image ? image->desc.format : 0, sRGB)
{
    const Image::Plane* plane = image ? image->getPlane(level, face) : nullptr;
    if (!plane)
        return;
    data = plane->data;
    // PixelFormatSizes counts bits, hence the division by 8.
    bytesPerPixel = cpr::PixelFormatSizes[image->desc.format] / 8;
    width = plane->width;
    height = plane->height;
    widthF = static_cast<float>(width);
    heightF = static_cast<float>(height);
}

void ImageSampler::sampleTexels(float* out, float x, float y) const
{
    float fx, fy;
    const uint32_t x0 = getFootprint(x, width, widthF, fx);
    const uint32_t y0 = getFootprint(y, height, heightF, fy);
    const uint32_t x1 = width > 1 ? x0 + 1 : x0;
    const uint32_t y1 = height > 1 ? y0 + 1 : y0;
    const float fxy = fx * fy;
    // These are (1 - fx)(1 - fy), fx(1 - fy), (1 - fx)fy and fx fy multiplied out, and they sum to
    // 1.
    const float weights[4] = {1.0f - fx - fy + fxy, fx - fxy, fy - fxy, fxy};
    float texels[4][4];
    read(x0, y0, texels[0]);
    read(x1, y0, texels[1]);
    read(x0, y1, texels[2]);
    read(x1, y1, texels[3]);
    for (int c = 0; c < 4; ++c)
        out[c] = weights[0] * texels[0][c] + weights[1] * texels[1][c] + weights[2] * texels[2][c] +
                 weights[3] * texels[3][c];
}

} // namespace vesk
