// TIFF, PNG and JPEG go through their libraries (which recognise the file by
// its leading bytes, whatever reader was asked), OpenEXR through its RGBA
// interface.
#include "corvane/platform/EXRReader.h"
#include "corvane/platform/ImageLoader.h"
#include "corvane/platform/PlatformImageCodec.h"

namespace vesk {

SmartReference<Image> ImageLoader::readStreamTIF(Stream& stream)
{
    return PlatformImageCodec::load(stream);
}

SmartReference<Image> ImageLoader::readStreamPNG(Stream& stream)
{
    return PlatformImageCodec::load(stream);
}

SmartReference<Image> ImageLoader::readStreamJPG(Stream& stream)
{
    return PlatformImageCodec::load(stream);
}

SmartReference<Image> ImageLoader::readStreamEXR(Stream& stream)
{
    return EXRReader::read(stream);
}

bool ImageLoader::writeStreamPNG(const SmartReference<Image>& image, Stream& stream)
{
    return PlatformImageCodec::savePNG(image, stream);
}

bool ImageLoader::writeStreamJPG(const SmartReference<Image>& image, Stream& stream, float quality)
{
    return PlatformImageCodec::saveJPEG(image, stream, quality);
}

} // namespace vesk
