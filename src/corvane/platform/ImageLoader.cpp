/*
 * Routes each ImageLoader stream reader and writer to the codec class of its format. Every method
 * here only forwards the stream, and for PSD the transparency flag, and passes back the codec's
 * image or success flag unchanged. Format-specific parsing, validation and failure handling
 * therefore live in the codec classes, not here.
 */
#include "corvane/platform/ImageLoader.h"

#include "corvane/platform/BMPCodec.h"
#include "corvane/platform/DDSCodec.h"
#include "corvane/platform/HDRCodec.h"
#include "corvane/platform/PFMCodec.h"
#include "corvane/platform/PSDCodec.h"
#include "corvane/platform/TGACodec.h"

namespace vesk {

SmartReference<Image> ImageLoader::readStreamTGA(Stream& stream)
{
    return TGACodec::read(stream);
}

SmartReference<Image> ImageLoader::readStreamBMP(Stream& stream)
{
    return BMPCodec::read(stream);
}

SmartReference<Image> ImageLoader::readStreamPFM(Stream& stream)
{
    return PFMCodec::read(stream);
}

SmartReference<Image> ImageLoader::readStreamHDR(Stream& stream)
{
    return HDRCodec::read(stream);
}

SmartReference<Image> ImageLoader::readStreamDDS(Stream& stream)
{
    return DDSCodec::read(stream);
}

SmartReference<Image> ImageLoader::readStreamPSD(Stream& stream)
{
    return PSDCodec::read(stream);
}

bool ImageLoader::writeStreamTGA(const SmartReference<Image>& image, Stream& stream)
{
    return TGACodec::write(image, stream);
}

bool ImageLoader::writeStreamPFM(const SmartReference<Image>& image, Stream& stream)
{
    return PFMCodec::write(image, stream);
}

bool ImageLoader::writeStreamDDS(const SmartReference<Image>& image, Stream& stream)
{
    return DDSCodec::write(image, stream);
}

// The transparency choice is passed through untouched, so its effect on the written file is
// decided by PSDCodec::write alone.
bool ImageLoader::writeStreamPSD(const SmartReference<Image>& image, Stream& stream, bool transparency)
{
    return PSDCodec::write(image, stream, transparency);
}

} // namespace vesk
