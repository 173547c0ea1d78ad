/*
 * Checks a render buffer description against fixed limits and the device's capabilities, and
 * computes the bytes of its storage. RenderBuffer::create calls valid before it passes bytes to
 * DriverGate.
 */
#include "cpr/src/RenderBufferDesc.h"

#include "cpr/src/Capabilities.h"
#include "cpr/src/ErrorCallback.h"

namespace cpr {

namespace {

constexpr int kMaxSize = 16384;
constexpr int kMaxSamples = 16;

} // namespace

bool RenderBufferDesc::valid(bool report) const
{
    if (width == 0 || height == 0)
        return CPR_REFUSE(report, "zero-sized dimensions");
    if (width > kMaxSize || height > kMaxSize)
        return CPR_REFUSE(report, "dimensions %ix%i exceed %i", width, height, kMaxSize);
    // The device's limits are read once; a sample count must pass both the fixed bound of 16 and
    // the device's own maximum.
    const Context& context = Capabilities::get();
    if (samples == 0 || samples > kMaxSamples)
        return CPR_REFUSE(report, "sample count of %i is invalid, must be > 1 and < %i", samples, kMaxSamples);
    // GL's own limit may be lower, and storage beyond it fails.
    if (samples > context.maxSamples)
        return CPR_REFUSE(report, "sample count of %i is invalid, must be > 1 and < %i", samples, context.maxSamples);
    // The range check comes before context.formats is indexed, so an out-of-range format never
    // reads past that table.
    if (format >= PIXEL_FORMAT_COUNT)
        return CPR_REFUSE(report, "invalid pixel format");
    if (!context.formats[format].renderTarget)
        return CPR_REFUSE(report, "invalid pixel format for render buffer");
    return true;
}

uint64_t RenderBufferDesc::bytes() const
{
    // Widening to 64 bits before multiplying keeps 16384x16384 at 16 samples from overflowing.
    // With a table entry of 32, 1920x1080 at 4 samples gives 1920*1080*4*32/8 = 33,177,600 bytes.
    // An out-of-range format is sized by entry 0.
    return uint64_t(width) * height * samples * PixelFormatSizes[format < PIXEL_FORMAT_COUNT ? format : 0] / 8;
}

} // namespace cpr
