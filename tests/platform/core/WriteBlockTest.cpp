/*
 * Checks the bytes WriteBlock produces through a Serializer onto a LimitedWriteStream. Each block
 * is a 16-byte header (label, field count, data size), then one 16-byte entry per field (label,
 * data offset, byte length), then the packed field data. Fields are gathered in memory by write,
 * addField and reserveData, and nothing reaches the stream until commit writes it all and flushes
 * once. The tests also cover a repeated commit, growth to many fields, the 4 GiB limit with its
 * log line, and short writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/core/vect.h"
#include "support/LogRecorder.h"
#include "support/TestStreams.h"

using corvane_test::contents;
using corvane_test::label;
using corvane_test::hex;
using corvane_test::LimitedWriteStream;
using vesk::Serializer;
using vesk::WriteBlock;

TEST(WriteBlock, ABlockWithoutFieldsIsABareHeader)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("Empty"), out);
    EXPECT_TRUE(block.commit());
    // With no fields the output is only the header: the label zero-padded to 8 bytes, then a field
    // count and data size of 0.
    EXPECT_EQ(hex(contents(stream)), "456d707479000000" "00000000" "00000000");
    EXPECT_EQ(stream.flushes(), 1);
}

TEST(WriteBlock, IntAndVectFieldsGoldenBytes)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("Blk"), out);
    const int seven = 7;
    const vesk::vect v(1, 2, 3, 4);
    EXPECT_TRUE(block.write(label("i"), &seven, 1));
    EXPECT_TRUE(block.write(label("v"), &v, 1));
    // write only gathers fields in memory, so the stream stays empty until commit.
    EXPECT_EQ(stream.length(), 0);
    EXPECT_TRUE(block.commit());
    // 16 header bytes, two 16-byte field entries, then 4 bytes for the int and 16 for the vect's
    // four floats.
    EXPECT_EQ(stream.length(), 16 + 32 + 20);
    EXPECT_EQ(hex(contents(stream)),
              "426c6b0000000000" "02000000" "14000000"   // block: "Blk", 2 fields, 20 bytes
              "6900000000000000" "00000000" "04000000"   // field "i" at 0, 4 bytes
              "7600000000000000" "04000000" "10000000"   // field "v" at 4, 16 bytes
              "07000000"
              "0000803f" "00000040" "00004040" "00008040");
    EXPECT_EQ(stream.flushes(), 1);
}

TEST(WriteBlock, StringFieldGoldenBytes)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("S"), out);
    const std::string strings[] = {"ab", ""};
    // Each string is a 4-byte length and its characters with no terminator: "ab" takes 6 bytes and
    // "" takes 4. Field s is therefore 10 bytes, and field c starts at 10 with 4 + 3 = 7, for 17
    // in all.
    EXPECT_TRUE(block.write(label("s"), strings, 2));
    const char* names[] = {"xyz"};
    EXPECT_TRUE(block.write(label("c"), names, 1));
    block.commit();
    EXPECT_EQ(hex(contents(stream)),
              "5300000000000000" "02000000" "11000000"
              "7300000000000000" "00000000" "0a000000"
              "6300000000000000" "0a000000" "07000000"
              "02000000" "6162" "00000000"
              "03000000" "78797a");
}

TEST(WriteBlock, BoolsAndMatricesLieAsDocumented)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("M"), out);
    const bool flags[] = {true, false, true};
    vesk::matrix m;
    m[12] = 2.0f;
    block.write(label("b"), flags, 3);
    block.write(label("m"), &m, 1);
    block.commit();
    const std::string bytes = contents(stream);
    // Each bool is one byte and the matrix 64. Field data begins at 48, after the header and two
    // entries, so the matrix starts at 51.
    ASSERT_EQ(bytes.size(), 16u + 32 + 3 + 64);
    EXPECT_EQ(hex(bytes.substr(48, 3)), "010001");
    // Column-major: the first column's four floats first, the translation at 12.
    EXPECT_EQ(hex(bytes.substr(51, 16)), "0000803f" "00000000" "00000000" "00000000");
    // Element 12 sits 12 * 4 = 48 bytes into the matrix data.
    EXPECT_EQ(hex(bytes.substr(51 + 48, 4)), "00000040");
}

TEST(WriteBlock, ASecondCommitWritesNothing)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("Once"), out);
    const float f = 1.5f;
    block.write(label("f"), &f, 1);
    EXPECT_TRUE(block.commit());
    const int64_t length = stream.length();
    // The second commit still reports success but adds no bytes and no flush.
    EXPECT_TRUE(block.commit());
    EXPECT_EQ(stream.length(), length);
    EXPECT_EQ(stream.flushes(), 1);
}

TEST(WriteBlock, ManyFieldsAndLargeDataGrowTheBuffers)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("Many"), out);
    for (unsigned i = 0; i < 100; ++i)
        block.write(label("n"), &i, 1);
    const std::string big(10000, 'q');
    const char* text = big.c_str();
    block.write(label("big"), &text, 1);
    EXPECT_TRUE(block.commit());
    // 101 field entries, one hundred 4-byte values, and the string as a 4-byte length plus 10000
    // characters.
    EXPECT_EQ(stream.length(), 16 + 101 * 16 + 400 + 4 + 10000);
    const std::string bytes = contents(stream);
    EXPECT_EQ(bytes.substr(bytes.size() - 10000), big);
}

TEST(WriteBlock, FieldsThatWouldReachFourGigabytesAreRefused)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    corvane_test::LogRecorder log;
    WriteBlock block(label("Huge"), out);
    const int one = 1;
    EXPECT_TRUE(block.write(label("i"), &one, 1));
    const vesk::matrix m;
    // 2^26 matrices are 4 GiB: refused before anything is read or allocated.
    EXPECT_FALSE(block.write(label("m"), &m, 1u << 26));
    EXPECT_TRUE(log.contains("block 'Huge' must stay below 4 GiB, refused 4294967296 bytes"));
    // The 4 bytes already held for one, plus UINT32_MAX - 3, would total 2^32, so reserveData
    // returns nullptr.
    EXPECT_EQ(block.reserveData(UINT32_MAX - 3), nullptr);
    // Once a field was refused, commit fails and writes nothing, yet still flushes once.
    EXPECT_FALSE(block.commit());
    EXPECT_EQ(stream.length(), 0);
    EXPECT_EQ(stream.flushes(), 1);
}

TEST(WriteBlock, ShortWritesAreReported)
{
    // Each limit cuts the 68-byte output at a different point: before the header, inside it, just
    // after it, among the entries, and one byte short of the end.
    for (int64_t limit : {0, 15, 16, 40, 67}) {
        LimitedWriteStream stream(limit);
        Serializer out(stream);
        WriteBlock block(label("Blk"), out);
        const int seven = 7;
        const vesk::vect v(1, 2, 3, 4);
        block.write(label("i"), &seven, 1);
        block.write(label("v"), &v, 1);
        EXPECT_FALSE(block.commit()) << limit;
        EXPECT_EQ(stream.flushes(), 1) << limit;
    }
}

TEST(WriteBlock, AddFieldAndReserveDataServeHandMadeFields)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("Hand"), out);
    // addField takes a label, offset and size exactly as given. reserveData then returns room for
    // those 3 bytes, which are filled before commit.
    EXPECT_TRUE(block.addField({label("xy"), 0, 3}));
    char* place = block.reserveData(3);
    ASSERT_NE(place, nullptr);
    place[0] = 'x', place[1] = 'y', place[2] = 'z';
    block.commit();
    EXPECT_EQ(hex(contents(stream)),
              "48616e6400000000" "01000000" "03000000"
              "7879000000000000" "00000000" "03000000"
              "78797a");
}
