// TIFF, PNG, JPEG and OpenEXR go through the platform's codec libraries,
// which this build does not link yet: these types fail cleanly.
#include "corvane/platform/ImageLoader.h"

#include "corvane/platform/Log.h"

namespace vesk {

namespace {

SmartReference<Image> refuseRead()
{
    Log::error("image could not be read: no codec for this type in this build");
    return {};
}

bool refuseWrite()
{
    Log::error("image could not be written");
    return false;
}

} // namespace

SmartReference<Image> ImageLoader::readStreamTIF(Stream&)
{
    return refuseRead();
}

SmartReference<Image> ImageLoader::readStreamPNG(Stream&)
{
    return refuseRead();
}

SmartReference<Image> ImageLoader::readStreamJPG(Stream&)
{
    return refuseRead();
}

SmartReference<Image> ImageLoader::readStreamEXR(Stream&)
{
    return refuseRead();
}

bool ImageLoader::writeStreamPNG(const SmartReference<Image>&, Stream&)
{
    return refuseWrite();
}

bool ImageLoader::writeStreamJPG(const SmartReference<Image>&, Stream&, float)
{
    return refuseWrite();
}

} // namespace vesk
