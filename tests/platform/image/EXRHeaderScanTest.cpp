/*
 * Tests EXRHeaderScan::check, which walks the attribute lists of an EXR header in a stream and
 * refuses an attribute that claims more bytes than the stream still holds, naming it in a failure
 * string. Helpers build streams by hand: an opening with a version word, attributes of an
 * arbitrary type whose declared size may differ from the bytes stored, and a zero byte ending each
 * list. A file written by OpenEXR with an attribute of every type checks that the scan steps over
 * each value the way the library reads it. Every case also checks that a true result comes with an
 * empty failure and that the stream ends where it started.
 */
#include "corvane/platform/image/EXRHeaderScan.h"

#include <gtest/gtest.h>

#include <OpenEXR/ImfBoxAttribute.h>
#include <OpenEXR/ImfChromaticitiesAttribute.h>
#include <OpenEXR/ImfDeepImageStateAttribute.h>
#include <OpenEXR/ImfDoubleAttribute.h>
#include <OpenEXR/ImfEnvmapAttribute.h>
#include <OpenEXR/ImfFloatAttribute.h>
#include <OpenEXR/ImfFloatVectorAttribute.h>
#include <OpenEXR/ImfIntAttribute.h>
#include <OpenEXR/ImfKeyCodeAttribute.h>
#include <OpenEXR/ImfMatrixAttribute.h>
#include <OpenEXR/ImfPreviewImageAttribute.h>
#include <OpenEXR/ImfRationalAttribute.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfStdIO.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfStringVectorAttribute.h>
#include <OpenEXR/ImfTileDescriptionAttribute.h>
#include <OpenEXR/ImfTimeCodeAttribute.h>
#include <OpenEXR/ImfVecAttribute.h>

#include "corvane/platform/image/EXRReader.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "support/ImageCodecFixtures.h"

namespace vesk {
namespace {

// Lowest byte first: 0x12345678 gives the bytes 78 56 34 12, each char() keeping only the low
// eight bits of its shift.
std::string littleEndian(uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// Eight bytes: four fixed opening bytes, then the version word little-endian; the tests pass 2 for
// single-part files and 2 | 0x1000 for multi-part ones.
std::string opening(uint32_t version)
{
    return std::string("\x76\x2f\x31\x01", 4) + littleEndian(version);
}

// An attribute whose value is `stored` bytes but which declares `declared`.
std::string attribute(const std::string& name, uint32_t declared, size_t stored)
{
    // Layout: name, NUL, the type name "blob", NUL, the four-byte declared size, then the filler.
    // Declaring more than is stored puts the end of the stream inside the value.
    return name + '\0' + "blob" + '\0' + littleEndian(declared) + std::string(stored, 'v');
}

// A NUL where a name would start ends one header's attribute list.
const std::string sEnd(1, '\0');

// Runs the scan over the whole string, starting at its first byte.
bool scan(const std::string& bytes, std::string& failure)
{
    MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    return EXRHeaderScan::check(stream, failure);
}

// A 2 x 2 file whose header holds an attribute of every type the library
// knows, the string "zzzz" last (attributes are written in name order).
std::string writeEveryAttributeType()
{
    Imf::Header header(2, 2);
    header.insert("a1", Imf::Box2iAttribute(Imath::Box2i(Imath::V2i(1, 2), Imath::V2i(3, 4))));
    header.insert("a2", Imf::Box2fAttribute(Imath::Box2f(Imath::V2f(1, 2), Imath::V2f(3, 4))));
    header.insert("a3", Imf::ChromaticitiesAttribute(Imf::Chromaticities()));
    header.insert("a4", Imf::DeepImageStateAttribute(Imf::DIS_MESSY));
    header.insert("a5", Imf::DoubleAttribute(1.5));
    header.insert("a6", Imf::EnvmapAttribute(Imf::ENVMAP_CUBE));
    header.insert("a7", Imf::FloatAttribute(2.5f));
    header.insert("a8", Imf::IntAttribute(7));
    header.insert("a9", Imf::KeyCodeAttribute(Imf::KeyCode(1, 2, 3, 4, 5, 4, 64)));
    header.insert("b1", Imf::M33fAttribute(Imath::M33f()));
    header.insert("b2", Imf::M33dAttribute(Imath::M33d()));
    header.insert("b3", Imf::M44fAttribute(Imath::M44f()));
    header.insert("b4", Imf::M44dAttribute(Imath::M44d()));
    header.insert("b5", Imf::RationalAttribute(Imf::Rational(24000, 1001)));
    header.insert("b6", Imf::TileDescriptionAttribute(Imf::TileDescription(16, 16)));
    header.insert("b7", Imf::TimeCodeAttribute(Imf::TimeCode(1, 2, 3, 4)));
    header.insert("b8", Imf::V2iAttribute(Imath::V2i(1, 2)));
    header.insert("b9", Imf::V2fAttribute(Imath::V2f(1, 2)));
    header.insert("c1", Imf::V2dAttribute(Imath::V2d(1, 2)));
    header.insert("c2", Imf::V3iAttribute(Imath::V3i(1, 2, 3)));
    header.insert("c3", Imf::V3fAttribute(Imath::V3f(1, 2, 3)));
    header.insert("c4", Imf::V3dAttribute(Imath::V3d(1, 2, 3)));
    header.insert("c5", Imf::FloatVectorAttribute(Imf::FloatVector{1, 2, 3}));
    header.insert("c6", Imf::StringVectorAttribute(Imf::StringVector{"one", "two"}));
    header.insert("c7", Imf::PreviewImageAttribute(Imf::PreviewImage(2, 1)));
    header.insert("zzzz", Imf::StringAttribute("last"));
    // An in-memory output; the inner scope below destroys the RgbaOutputFile before out.str() is
    // read, so the bytes taken are those of the finished file.
    Imf::StdOSStream out;
    {
        Imf::RgbaOutputFile file(out, header, Imf::WRITE_RGBA);
        const std::vector<Imf::Rgba> pixels(4, Imf::Rgba(1, 1, 1, 1));
        // Strides are counted in pixels: 1 between neighbours in a row, 2 between rows of the 2 x
        // 2 image.
        file.setFrameBuffer(pixels.data(), 1, 2);
        file.writePixels(2);
    }
    return out.str();
}

// The file with the declared size of one attribute replaced.
std::string withDeclaredSize(std::string bytes, const std::string& nameAndType, uint32_t size)
{
    // The prefix must carry its NULs, hence the explicit lengths at the call sites; the four bytes
    // right after it are the declared size that gets overwritten.
    const size_t at = bytes.find(nameAndType);
    EXPECT_NE(at, std::string::npos) << nameAndType;
    bytes.replace(at + nameAndType.size(), 4, littleEndian(size));
    return bytes;
}

TEST(EXRHeaderScan, AttributesLargerThanTheRestOfTheStreamAreRefused)
{
    const uint32_t singlePart = 2;
    // With this bit set the scan reads header after header until an empty one, as the multi-part
    // cases below show.
    const uint32_t multiPart = 2 | 0x1000;
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* failure;
    };
    // The passing cases past a header's end show what the scan leaves alone: bytes after the
    // single header of a single-part file, bytes after the empty header that ends a multi-part
    // list, and any stream it cannot follow (a foreign opening, an overlong name, a negative size,
    // no bytes at all). There it stops without a failure and leaves the refusal to the library's
    // own reading.
    const Case cases[] = {
        {"fitting attributes", opening(singlePart) + attribute("a", 4, 4) + attribute("b", 0, 0) + sEnd, ""},
        {"an attribute past the end", opening(singlePart) + attribute("a", 4, 4) + attribute("huge", 0x7fffffff, 2),
         "attribute \"huge\" claims 2147483647 bytes, more than the file holds"},
        {"one byte too many", opening(singlePart) + attribute("c", 5, 4),
         "attribute \"c\" claims 5 bytes, more than the file holds"},
        {"the second header of a multi-part file",
         opening(multiPart) + attribute("a", 1, 1) + sEnd + attribute("d", 9, 1) + sEnd + sEnd,
         "attribute \"d\" claims 9 bytes, more than the file holds"},
        {"after the header of a single-part file", opening(singlePart) + attribute("a", 1, 1) + sEnd +
                                                       attribute("d", 9, 1), ""},
        {"after the empty header closing the list",
         opening(multiPart) + attribute("a", 1, 1) + sEnd + sEnd + attribute("d", 9, 1), ""},
        {"not an EXR file", "\x76\x2f\x31\x02" + littleEndian(2) + attribute("d", 9, 1), ""},
        {"a name the library refuses", opening(singlePart) + std::string(256, 'n') + attribute("d", 9, 1), ""},
        {"a negative size", opening(singlePart) + attribute("n", 0x80000000u, 1) + attribute("d", 9, 1), ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        MemoryReadStream stream(c.bytes.data(), int64_t(c.bytes.size()));
        std::string failure;
        const bool fits = EXRHeaderScan::check(stream, failure);
        // In every case a true result goes with an empty failure and a false one with a message.
        EXPECT_EQ(fits, failure.empty()) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
        // The scan gives the stream back at the position it found it, so the reader can start from
        // that same place.
        EXPECT_EQ(stream.getPosition(), 0) << c.name;
    }
}

TEST(EXRHeaderScan, ScanStartsAndEndsAtTheStreamsPosition)
{
    // The header begins after six prefix bytes; its 100-byte claim against 1 stored byte can only
    // be refused if the scan starts at the stream's position.
    const std::string bytes = "prefix" + opening(2) + attribute("huge", 100, 1);
    MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    stream.setPosition(6);
    std::string failure;
    EXPECT_FALSE(EXRHeaderScan::check(stream, failure));
    // Restored to 6, the starting position, not to 0.
    EXPECT_EQ(stream.getPosition(), 6);
}

TEST(EXRHeaderScan, AttributesAreSkippedTheWayTheLibraryReadsThem)
{
    const std::string file = writeEveryAttributeType();
    std::string failure;
    // A header the library wrote must pass, and the same bytes must also read as an image.
    EXPECT_TRUE(scan(file, failure)) << failure;
    EXPECT_TRUE(corvane_test::readFromMemory(EXRReader::read, file));

    // Reached only when every attribute before it was skipped correctly.
    const std::string huge = withDeclaredSize(file, std::string("zzzz\0string\0", 12), 0x7fffffff);
    EXPECT_FALSE(scan(huge, failure));
    EXPECT_EQ(failure, "attribute \"zzzz\" claims 2147483647 bytes, more than the file holds");

    // The library reads fixed-size values and channel lists whatever size
    // they declare, and so does the scan.
    for (const std::string& fixed : {std::string("a8\0int\0", 7), std::string("channels\0chlist\0", 16)}) {
        // These lies leave the file readable, so the scan must step over such values by their real
        // length; otherwise every later attribute would be read at the wrong offset.
        const std::string lying = withDeclaredSize(file, fixed, 0x7fffffff);
        // Cleared so that the message streamed on a false result is this scan's, not the zzzz
        // refusal above.
        failure.clear();
        EXPECT_TRUE(scan(lying, failure)) << failure;
        EXPECT_TRUE(corvane_test::readFromMemory(EXRReader::read, lying)) << fixed;
    }
}

} // namespace
} // namespace vesk
