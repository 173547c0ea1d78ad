#pragma once

#include "corvane/platform/core/Stream.h"

namespace vesk {

// The index lists of a COLLADA document, checked before the import library
// reads it: the library reads a <p> list number by number and stops only at
// its end, so a character there that is no digit, sign or blank ("1=25")
// never lets it move on, and it appends zeros until memory runs out.
//
// The markup is read by XML's lexical rules, as the library's XML reader
// reads it: quoted attribute values, comments, CDATA sections, processing
// instructions and a document type are passed over whole, so no '>' or tag
// inside them hides a list or shows one. Every <p> element is checked
// wherever it stands, <extra> included, since the library reads every <p>
// below a primitive element. Its text and CDATA sections must hold only
// decimal digits, signs and blanks; a character reference counts as the
// character it stands for; a named entity, comment, instruction or child
// element inside it is refused. A document type that declares markup, and
// a stream that ends inside markup, are refused too.
//
// One pass through the stream in pieces of a fixed size, a fixed amount of
// work per byte; the position is put back at the start.
class ColladaIndexCheck
{
public:
    static constexpr int64_t sPieceBytes = 65536;

    // False, with a log line, for a list that the library cannot read to its
    // end, markup that the check cannot read, or a stream that cannot be
    // read through.
    static bool check(Stream& stream);

private:
    class Scanner;
};

} // namespace vesk
