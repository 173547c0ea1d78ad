#pragma once

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// Reads image files into images and writes images to files. The file's type
// (its extension) picks the codec. Every reader takes the stream from its
// current position, treats the bytes as hostile (sizes are checked against
// ImageLimits before anything is allocated; a short file is read as far as
// it goes and what it does not cover is zero) and returns a new image of one
// face and one level (DDS: its faces and levels), rows bottom row first, or
// null. Writers return true only when every byte was written. Problems are
// logged; nothing is thrown.
class ImageLoader
{
public:
    static SmartReference<Image> readFile(const char* path);
    // Writes to a temporary file beside the target and renames it over the
    // target only on success, so a failed write leaves any old file intact.
    static bool writeFile(const SmartReference<Image>& image, const char* path);

    static SmartReference<Image> readStreamTGA(Stream& stream);
    static SmartReference<Image> readStreamBMP(Stream& stream);
    static SmartReference<Image> readStreamPFM(Stream& stream);
    static SmartReference<Image> readStreamHDR(Stream& stream);
    static SmartReference<Image> readStreamDDS(Stream& stream);
    // PSD and PSB.
    static SmartReference<Image> readStreamPSD(Stream& stream);
    static SmartReference<Image> readStreamTIF(Stream& stream);
    static SmartReference<Image> readStreamPNG(Stream& stream);
    static SmartReference<Image> readStreamJPG(Stream& stream);
    static SmartReference<Image> readStreamEXR(Stream& stream);

    static bool writeStreamTGA(const SmartReference<Image>& image, Stream& stream);
    static bool writeStreamPFM(const SmartReference<Image>& image, Stream& stream);
    static bool writeStreamDDS(const SmartReference<Image>& image, Stream& stream);
    // With transparency the picture is also stored as one layer with alpha.
    static bool writeStreamPSD(const SmartReference<Image>& image, Stream& stream, bool transparency);
    static bool writeStreamPNG(const SmartReference<Image>& image, Stream& stream);
    // Quality from 0 to 1.
    static bool writeStreamJPG(const SmartReference<Image>& image, Stream& stream, float quality);
};

} // namespace vesk
