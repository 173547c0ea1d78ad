/*
 * Converts between the header struct and its 18 file bytes at fixed offsets, reading and writing
 * 16-bit fields through the little-endian helpers.
 */
#include "corvane/platform/image/TGAHeader.h"

#include "corvane/platform/image/CodecBytes.h"

namespace vesk {

void TGAHeader::read(Stream& stream)
{
    uint8_t in[SIZE];
    // A truncated file does not fail here; its missing fields are left zero, and callers judge the
    // header by its values.
    CodecBytes::readOrZero(stream, in, SIZE);
    idLength = in[0];
    colorMapType = in[1];
    imageType = in[2];
    colorMapFirst = CodecBytes::getLE16(in + 3);
    colorMapLength = CodecBytes::getLE16(in + 5);
    colorMapEntrySize = in[7];
    xOrigin = CodecBytes::getLE16(in + 8);
    yOrigin = CodecBytes::getLE16(in + 10);
    width = CodecBytes::getLE16(in + 12);
    height = CodecBytes::getLE16(in + 14);
    pixelDepth = in[16];
    descriptor = in[17];
}

// out must hold SIZE bytes; every byte is assigned, so the buffer needs no clearing beforehand.
void TGAHeader::write(uint8_t out[SIZE]) const
{
    out[0] = idLength;
    out[1] = colorMapType;
    out[2] = imageType;
    CodecBytes::putLE16(out + 3, colorMapFirst);
    CodecBytes::putLE16(out + 5, colorMapLength);
    out[7] = colorMapEntrySize;
    CodecBytes::putLE16(out + 8, xOrigin);
    CodecBytes::putLE16(out + 10, yOrigin);
    CodecBytes::putLE16(out + 12, width);
    CodecBytes::putLE16(out + 14, height);
    out[16] = pixelDepth;
    out[17] = descriptor;
}

} // namespace vesk
