/*
 * Maps file types to image codecs. readFile opens the file and hands the stream to the reader of
 * the first sReaders row whose type the path matches. writeFile picks its writer the same way from
 * sWriters before opening anything, then writes through a FileReplacement and returns the result
 * of committing it. Each readStream and writeStream function forwards to one codec, so the tables
 * and the public per-format calls reach the same code.
 */
#include "corvane/platform/image/ImageLoader.h"

#include "corvane/platform/image/BMPCodec.h"
#include "corvane/platform/image/DDSCodec.h"
#include "corvane/platform/image/EXRReader.h"
#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/image/HDRCodec.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/PFMCodec.h"
#include "corvane/platform/image/PlatformImageCodec.h"
#include "corvane/platform/image/PSDCodec.h"
#include "corvane/platform/image/TGACodec.h"

namespace vesk {

namespace {

using StreamReader = SmartReference<Image> (*)(Stream&);
using StreamWriter = bool (*)(const SmartReference<Image>&, Stream&);

// One row per readable type. Several types may share one function, as PSD and PSB do.
struct ReaderRow
{
    FileType::Type type;
    StreamReader read;
};

// One row per writable type. Writers that take extra settings are wrapped so they fit
// StreamWriter.
struct WriterRow
{
    FileType::Type type;
    StreamWriter write;
};

// Files saved as PSD carry no extra layer; JPEG files are saved at a high
// quality.
bool writePSDFile(const SmartReference<Image>& image, Stream& stream)
{
    return ImageLoader::writeStreamPSD(image, stream, false);
}

bool writeJPGFile(const SmartReference<Image>& image, Stream& stream)
{
    return ImageLoader::writeStreamJPG(image, stream, 0.95f);
}

// Tried in this order.
const ReaderRow sReaders[] = {
    {FileType::TYPE_TGA, ImageLoader::readStreamTGA}, {FileType::TYPE_BMP, ImageLoader::readStreamBMP},
    {FileType::TYPE_DDS, ImageLoader::readStreamDDS}, {FileType::TYPE_PSD, ImageLoader::readStreamPSD},
    {FileType::TYPE_PSB, ImageLoader::readStreamPSD}, {FileType::TYPE_TIF, ImageLoader::readStreamTIF},
    {FileType::TYPE_PNG, ImageLoader::readStreamPNG}, {FileType::TYPE_JPG, ImageLoader::readStreamJPG},
    {FileType::TYPE_PFM, ImageLoader::readStreamPFM}, {FileType::TYPE_HDR, ImageLoader::readStreamHDR},
    {FileType::TYPE_EXR, ImageLoader::readStreamEXR},
};

// Only these six types can be written. A path that matches only BMP, PSB, TIF, HDR or EXR is
// refused by writeFile, even though readFile accepts it.
const WriterRow sWriters[] = {
    {FileType::TYPE_TGA, ImageLoader::writeStreamTGA}, {FileType::TYPE_DDS, ImageLoader::writeStreamDDS},
    {FileType::TYPE_PSD, writePSDFile},                {FileType::TYPE_PNG, ImageLoader::writeStreamPNG},
    {FileType::TYPE_JPG, writeJPGFile},                {FileType::TYPE_PFM, ImageLoader::writeStreamPFM},
};

} // namespace

SmartReference<Image> ImageLoader::readFile(const char* path)
{
    // A null path is refused without logging.
    if (!path)
        return {};
    // The file is opened before its type is checked, so an unopenable file is reported as such
    // even when no reader would take its type.
    FileStream file(path, FileStream::OPEN_MODE_READ);
    if (!file.valid()) {
        Log::error("cannot open image %s", path);
        return {};
    }
    Log::info("opening image %s", path);
    // The first matching row decides. Its reader's result, null included, is returned and later
    // rows are not tried.
    for (const ReaderRow& row : sReaders)
        if (FileType::fileIsOfType(path, row.type))
            return row.read(file);
    Log::error("cannot determine file type of image %s", path);
    return {};
}

bool ImageLoader::writeFile(const SmartReference<Image>& image, const char* path)
{
    if (!path)
        return false;
    const WriterRow* writer = nullptr;
    // The !writer test keeps the first matching row, as readFile does.
    for (const WriterRow& row : sWriters)
        if (!writer && FileType::fileIsOfType(path, row.type))
            writer = &row;
    // Known before anything is created, so an unwritable type leaves no file.
    if (!writer) {
        Log::error("cannot determine file type of image to be written, or incompatible (%s)", path);
        return false;
    }
    FileReplacement file;
    // When this fails, the writer is never called.
    if (!file.open(path)) {
        Log::error("cannot write image %s", path);
        return false;
    }
    Log::info("writing image %s", path);
    const bool written = writer->write(image, file.getStream());
    // commit is told whether the writer succeeded, and its result is what writeFile returns.
    const bool complete = file.commit(written);
    // Only a commit that fails after a successful write is logged here.
    if (written && !complete)
        Log::error("cannot write image %s", path);
    return complete;
}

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

bool ImageLoader::writeStreamPSD(const SmartReference<Image>& image, Stream& stream, bool transparency)
{
    return PSDCodec::write(image, stream, transparency);
}

// TIFF, PNG and JPEG go through their libraries (which recognise the file by
// its leading bytes, whatever reader was asked), OpenEXR through its RGBA
// interface.
SmartReference<Image> ImageLoader::readStreamTIF(Stream& stream)
{
    // The same call as the PNG and JPEG readers: the row chosen by path only decides that this
    // function is reached.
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
