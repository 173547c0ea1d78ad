#pragma once

#include <cstdint>

#include "corvane/platform/image/Image.h"

namespace vesk {

// Whole-image operations, pixel by pixel through the format converters.
// In-place ones return false and leave the image as it was when they refuse
// it; the others make a new image and return null when they refuse or when
// its memory cannot be had. An sRGB flag of true filters on linear values:
// pixels are decoded when read and encoded when written.
class ImageEditor
{
public:
    // Not for BC6H and BC7. Block-compressed levels keep whole 4 x 4 blocks,
    // so only levels up to 4 texels high or a multiple of 4 high show the
    // exact flipped picture.
    static bool flipVertical(const SmartReference<Image>& image);
    // Output channel k takes input channel map[k].
    static bool swizzle(const SmartReference<Image>& image, const unsigned map[4]);
    // A format of 25 or more keeps the source's.
    static SmartReference<Image> resize(const SmartReference<Image>& image, unsigned width, unsigned height,
                                        bool sRGB, uint8_t format);
    // Grows the image to its full chain, keeping level 0, and fills levels 1 on.
    static bool generateMipmaps(const SmartReference<Image>& image, bool sRGB);
    static SmartReference<Image> convertPixelFormat(const SmartReference<Image>& image, uint8_t format);
    static bool sRGBToLinear(const SmartReference<Image>& image);
    static bool predivideAlpha(const SmartReference<Image>& image, bool sRGB);

    // Cube maps (faces +X, -X, +Y, -Y, +Z, -Z) with one level; a format of 25
    // or more keeps the source's.
    static SmartReference<Image> convertPanoramaToCubeMap(const SmartReference<Image>& image, uint8_t format,
                                                          bool sRGB);
    static SmartReference<Image> convertCrossToCubeMap(const SmartReference<Image>& image, bool vertical,
                                                       uint8_t format);
    // Moves the texels along the shared edges and corners of a cube image
    // towards their common average, by a weight from 0 (none) to 1 (equal).
    static bool meldCubeMapEdges(const SmartReference<Image>& image, float weight, bool sRGB);

    // The face size of a cube map made from a panorama of the given width.
    static unsigned getPanoramaFaceSize(unsigned width);
};

} // namespace vesk
