#pragma once

#include <cstdint>

#include <OpenEXR/ImfIO.h>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// OpenEXR's input stream over a Stream that it does not own. Positions
// count from where the stream stood when the adapter was made, because
// offsets inside an EXR file count from its first byte.
class EXRStream : public Imf::IStream
{
public:
    explicit EXRStream(Stream& stream);

    // Copies what there is and, as the library requires, throws
    // Iex::InputExc when fewer than n bytes were left; true otherwise.
    bool read(char c[], int n) override;
    uint64_t tellg() override;
    // Throws Iex::InputExc when the stream refuses the position.
    void seekg(uint64_t position) override;

private:
    Stream& mStream;
    int64_t mStart;
};

} // namespace vesk
