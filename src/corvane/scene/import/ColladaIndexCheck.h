#pragma once

#include "corvane/platform/core/Stream.h"

namespace vesk {

// The index lists of a COLLADA document, checked before the import library
// reads it: the library reads a <p> list number by number and stops only at
// its end, so a character there that is no digit, sign or blank ("1=25")
// never lets it move on, and it appends zeros until memory runs out. Every
// <p> element must hold only decimal digits, signs and blanks up to its end
// tag (no comment, section or child element inside it). One pass through
// the stream in pieces of a fixed size; the position is put back at the
// start.
class ColladaIndexCheck
{
public:
    static constexpr int64_t sPieceBytes = 65536;

    // False, with a log line, for a list that the library cannot read to its
    // end, or a stream that cannot be read through.
    static bool check(Stream& stream);

private:
    class Scanner;
};

} // namespace vesk
