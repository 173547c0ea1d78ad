#pragma once

#include <string>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// OpenEXR reserves the size that a string, vector or unknown attribute
// declares before it reads the value, so a file of a few bytes could make
// it reserve gigabytes. The headers are walked here first, the way the
// library reads them, and a file with such an attribute larger than the
// rest of the stream never reaches the library.
class EXRHeaderScan
{
public:
    // Reads from the stream's position and leaves the stream there. False,
    // with the reason in failure, for an attribute larger than what follows
    // it; true for anything else, which the library judges itself.
    static bool check(Stream& stream, std::string& failure);

private:
    // After one attribute: on to the next; the empty name that closes a
    // header; something the library will refuse itself, or the end of the
    // stream; an attribute larger than the rest of the stream.
    enum Verdict { VERDICT_NEXT = 0, VERDICT_HEADER_END = 1, VERDICT_STOP = 2, VERDICT_TOO_LARGE = 3 };

    static bool checkHeaders(Stream& stream, bool multiPart, std::string& failure);
    // Reads one attribute and skips its value as the library would read it.
    static Verdict checkAttribute(Stream& stream, std::string& failure);
    // Channel entries up to the empty name that ends the list.
    static bool skipChannels(Stream& stream);
    // A name of at most 255 characters and its terminating zero.
    static bool readName(Stream& stream, std::string& name);
};

} // namespace vesk
