/*
 * Checks ReadBlock against blocks that WriteBlock and WriteRawBlock put through a Serializer. A
 * block has a label, a header with a field count and a data size, and labelled fields. read finds
 * a field by label and copies it into values of the caller's type. It returns false and keeps the
 * defaults when the block or field is absent, and logs a line when sizes disagree. readIntact
 * copies only on an exact size match. readSampleFile scores a four-block file so that every cut of
 * it can be checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/ReadRawBlock.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/core/WriteRawBlock.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/core/vect.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"
#include "support/TestStreams.h"

using corvane_test::contents;
using corvane_test::label;
using corvane_test::LimitedWriteStream;
using vesk::MemoryReadStream;
using vesk::ReadBlock;
using vesk::Serializer;
using vesk::WriteBlock;

namespace {

// One value of every field type, written and expected back.
struct Sample
{
    // INT_MAX and an unsigned value above INT_MAX show that no sign or bit is lost.
    int ints[3] = {-5, 0, 2147483647};
    unsigned int unsignedInt = 4000000000u;
    // Every nibble differs, so swapped or cut bytes would show.
    unsigned long long big = 0x0123456789abcdefull;
    uint64_t big64 = 42;
    unsigned char bytes[2] = {0, 255};
    bool flags[3] = {true, false, true};
    float real = -0.25f;
    vesk::vect v = vesk::vect(1, -2, 3.5f, 4);
    vesk::matrix m;
    // The empty string and one with an embedded nul come back equal, so strings are stored with
    // their length rather than up to a nul.
    std::string strings[3] = {"alpha", "", std::string("with\0nul", 8)};
    // A const char* written as a field reads back into a std::string.
    const char* name = "c-string";

    // A rotation, so the matrix differs from the default a reader starts with.
    Sample() { m.rotate(30.0f, 1u); }
};

void writeSample(WriteBlock& block, const Sample& s)
{
    block.write(label("ints"), s.ints, 3);
    block.write(label("uint"), &s.unsignedInt, 1);
    block.write(label("big"), &s.big, 1);
    block.write(label("big64"), &s.big64, 1);
    block.write(label("bytes"), s.bytes, 2);
    block.write(label("flags"), s.flags, 3);
    block.write(label("real"), &s.real, 1);
    block.write(label("v"), &s.v, 1);
    block.write(label("m"), &s.m, 1);
    block.write(label("strings"), s.strings, 3);
    block.write(label("name"), &s.name, 1);
    // A count of zero still writes a field, making twelve in all.
    block.write(label("none"), s.ints, 0);
}

// A small file of blocks: a header block, a sample block, a raw block and
// a closing block.
std::string sampleFile()
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock head(label("Head"), out);
    const unsigned version = 3;
    head.write(label("version"), &version, 1);
    // Blocks are committed one after another, so they lie in the file as Head, Sample, Raw, Tail.
    head.commit();
    WriteBlock body(label("Sample"), out);
    writeSample(body, Sample());
    body.commit();
    vesk::WriteRawBlock raw(label("Raw"), out);
    // Raw data goes straight to the stream between the raw block's opening and its commit: 40
    // bytes, a to z then a to n.
    for (int i = 0; i < 40; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        stream.write(&c, 1);
    }
    raw.commit();
    WriteBlock tail(label("Tail"), out);
    tail.commit();
    return contents(stream);
}

// Reads the sample file; every value that reads must be the one written.
// Returns how many reads succeeded.
int readSampleFile(vesk::Stream& stream)
{
    // Only some of the sample's fields are read; the rest are skipped.
    const Sample expected;
    Serializer in(stream);
    int good = 0;
    ReadBlock head(label("Head"), in);
    unsigned version = 0;
    if (head.read(label("version"), &version, 1)) {
        EXPECT_EQ(version, 3u);
        ++good;
    }
    ReadBlock body(label("Sample"), in);
    Sample got;
    // The checked values are cleared so that a read that reports success without copying cannot
    // pass on Sample's defaults.
    std::memset(got.ints, 0, sizeof(got.ints));
    got.real = 0;
    got.v = vesk::vect();
    got.strings[0].clear();
    std::string name;
    // && stops at the first failed read, so the body counts only if all five fields read.
    if (body.read(label("ints"), got.ints, 3) && body.read(label("real"), &got.real, 1) &&
        body.read(label("v"), &got.v, 1) && body.read(label("strings"), got.strings, 3) &&
        body.read(label("name"), &name, 1)) {
        EXPECT_EQ(got.ints[2], expected.ints[2]);
        EXPECT_EQ(got.real, expected.real);
        EXPECT_EQ(got.v.z, expected.v.z);
        EXPECT_EQ(got.strings[0], expected.strings[0]);
        EXPECT_EQ(name, expected.name);
        ++good;
    }
    vesk::ReadRawBlock raw(label("Raw"), in);
    // The raw block leaves the stream at its data, which is read from the stream directly.
    if (raw.found) {
        EXPECT_EQ(raw.dataSize, 40u);
        char bytes[40];
        if (stream.read(bytes, 40) == 40) {
            EXPECT_EQ(std::string(bytes, 3), "abc");
            ++good;
        }
    }
    ReadBlock tail(label("Tail"), in);
    // The tail has no fields, so finding it is its only check.
    good += tail.found() ? 1 : 0;
    return good;
}

// Block "Blk": "rotY" of two bytes, "three" of the ints 1, 2 and 3, "words"
// of the strings "ab", "cd" and "ef".
std::string sizedFieldsBlock()
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("Blk"), out);
    const unsigned char half[2] = {1, 2};
    const int three[] = {1, 2, 3};
    const std::string words[] = {"ab", "cd", "ef"};
    // Stored sizes: rotY 2 bytes, three 12 as three 4-byte ints, words 18 as three strings of a
    // 4-byte length and 2 characters. These are the sizes the error lines quote.
    block.write(label("rotY"), half, 2);
    block.write(label("three"), three, 3);
    block.write(label("words"), words, 3);
    block.commit();
    return contents(stream);
}

} // namespace

TEST(ReadBlock, EveryFieldTypeRoundTrips)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("Sample"), out);
    const Sample s;
    writeSample(block, s);
    ASSERT_TRUE(block.commit());
    const std::string bytes = contents(stream);

    corvane_test::ReadBack back(bytes);
    ReadBlock read(label("Sample"), back.serializer);
    ASSERT_TRUE(read.found());
    EXPECT_EQ(read.getHeader().fieldCount, 12u);
    Sample got;
    // Every value is reset or made stale, so each check below sees the read's work and not
    // Sample's defaults.
    std::memset(&got.ints, 0, sizeof(got.ints));
    got.unsignedInt = 0, got.big = 0, got.big64 = 0, got.bytes[1] = 0, got.real = 0;
    got.flags[0] = got.flags[2] = false;
    got.v = vesk::vect();
    got.m = vesk::matrix();
    for (std::string& text : got.strings)
        text = "stale";
    std::string name;
    EXPECT_TRUE(read.read(label("ints"), got.ints, 3));
    EXPECT_TRUE(read.read(label("uint"), &got.unsignedInt, 1));
    EXPECT_TRUE(read.read(label("big"), &got.big, 1));
    EXPECT_TRUE(read.read(label("big64"), &got.big64, 1));
    EXPECT_TRUE(read.read(label("bytes"), got.bytes, 2));
    EXPECT_TRUE(read.read(label("flags"), got.flags, 3));
    EXPECT_TRUE(read.read(label("real"), &got.real, 1));
    EXPECT_TRUE(read.read(label("v"), &got.v, 1));
    EXPECT_TRUE(read.read(label("m"), &got.m, 1));
    EXPECT_TRUE(read.read(label("strings"), got.strings, 3));
    EXPECT_TRUE(read.read(label("name"), &name, 1));
    // A zero-count read of a zero-count field succeeds.
    EXPECT_TRUE(read.read(label("none"), got.ints, 0));

    EXPECT_EQ(std::memcmp(got.ints, s.ints, sizeof(s.ints)), 0);
    EXPECT_EQ(got.unsignedInt, s.unsignedInt);
    EXPECT_EQ(got.big, s.big);
    EXPECT_EQ(got.big64, s.big64);
    EXPECT_EQ(got.bytes[1], 255);
    EXPECT_TRUE(got.flags[0] && !got.flags[1] && got.flags[2]);
    EXPECT_EQ(got.real, s.real);
    EXPECT_TRUE(corvane_test::vectNear(got.v, s.v, 0.0f));
    EXPECT_TRUE(corvane_test::matrixNear(got.m, s.m, 0.0f));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got.strings[i], s.strings[i]);
    EXPECT_EQ(name, "c-string");
}

TEST(ReadBlock, AbsentFieldsAndBlocksKeepTheDefaults)
{
    const std::string bytes = sampleFile();
    corvane_test::ReadBack back(bytes);
    // The recorder must stay empty: absent blocks and fields are not logged.
    corvane_test::LogRecorder log;
    ReadBlock head(label("Head"), back.serializer);
    int value = 99;
    EXPECT_FALSE(head.read(label("missing"), &value, 1));
    EXPECT_EQ(value, 99);
    // Tail is found right after Head, past the Sample and Raw blocks that are not asked for.
    ReadBlock tail(label("Tail"), back.serializer);
    EXPECT_TRUE(tail.found());
    EXPECT_FALSE(tail.read(label("version"), &value, 1));
    // A block missing from the file reports found() false and an all-zero header, and every read
    // from it fails.
    ReadBlock none(label("Nowhere"), back.serializer);
    EXPECT_FALSE(none.found());
    EXPECT_EQ(none.getHeader().fieldCount, 0u);
    EXPECT_EQ(none.getHeader().dataSize, 0u);
    EXPECT_FALSE(none.read(label("version"), &value, 1));
    EXPECT_EQ(value, 99);
    EXPECT_TRUE(log.lines().empty());
}

TEST(ReadBlock, SizeErrors)
{
    corvane_test::ReadBack back(sizedFieldsBlock());
    ReadBlock read(label("Blk"), back.serializer);
    corvane_test::LogRecorder log;

    int two[2] = {0, 0};
    // Two ints from a field of three: false, yet the first two are still copied, and the line
    // gives 8 asked against 12 stored.
    EXPECT_FALSE(read.read(label("three"), two, 2));
    EXPECT_EQ(two[1], 2);
    EXPECT_TRUE(log.contains("ReadBlock read size error, field 'three' expected 8 bytes, read 12. Check that this "
                             "is a valid file, and that types are not mis-matched."));

    int four[4] = {0, 0, 0, 77};
    // Four ints from three: the three stored are copied and the fourth keeps 77.
    EXPECT_FALSE(read.read(label("three"), four, 4));
    EXPECT_EQ(four[2], 3);
    EXPECT_EQ(four[3], 77);

    double wrongType = 0;
    // A double asks for 8 of the 12 bytes and fails.
    EXPECT_FALSE(read.read(label("three"), &wrongType, 1));

    log.clear();
    std::string fewer[2];
    // Two strings ask 2 × 6 = 12 bytes against 18, and the two are still read.
    EXPECT_FALSE(read.read(label("words"), fewer, 2));
    EXPECT_EQ(fewer[1], "cd");
    EXPECT_TRUE(log.contains("ReadBlock read size error, field 'words' expected 12 bytes, read 18. Check that this "
                             "is a valid file, and that types are not mis-matched."));

    std::string more[4];
    // Four strings read the three stored; two lines since the clear show that each mismatch logs
    // once.
    EXPECT_FALSE(read.read(label("words"), more, 4));
    EXPECT_EQ(more[2], "ef");
    EXPECT_EQ(log.lines().size(), 2u);

    // Through a copy, a field of the wrong size leaves the destination whole.
    int intact[4] = {7, 7, 7, 7};
    // readIntact copies nothing unless the stored size matches exactly, and "none", which Blk does
    // not hold, also fails.
    EXPECT_FALSE(read.readIntact(label("three"), intact, 2));
    EXPECT_FALSE(read.readIntact(label("three"), intact, 4));
    EXPECT_FALSE(read.readIntact(label("none"), intact, 3));
    EXPECT_EQ(std::vector<int>(intact, intact + 4), std::vector<int>(4, 7));
    // An exact match copies the three ints and leaves intact[3] alone.
    EXPECT_TRUE(read.readIntact(label("three"), intact, 3));
    EXPECT_EQ(std::vector<int>(intact, intact + 4), (std::vector<int>{1, 2, 3, 7}));
}

// A size error's line gives first what the reader asked the field for, then
// what the file holds in it.
TEST(ReadBlock, SizeErrorsNameTheAskedSizeThenTheStoredOne)
{
    corvane_test::ReadBack back(sizedFieldsBlock());
    ReadBlock read(label("Blk"), back.serializer);

    // The asked size is the count times the size of the type: one float 4, two ints 8, one byte 1,
    // a double 8, four floats 16. One string asks 6, the size of one stored "ab" with its length.
    // readIntact and readFinite log the same line as read.
    const struct
    {
        const char* field;
        // Captureless lambdas convert to this plain function pointer.
        bool (*readAs)(ReadBlock&, const char*);
        const char* said;
    } cases[] = {
        {"rotY", [](ReadBlock& r, const char* f) { float v = 0; return r.read(label(f), &v, 1); },
         "expected 4 bytes, read 2"},
        {"rotY", [](ReadBlock& r, const char* f) { int v[2] = {}; return r.read(label(f), v, 2); },
         "expected 8 bytes, read 2"},
        {"three", [](ReadBlock& r, const char* f) { unsigned char v = 0; return r.read(label(f), &v, 1); },
         "expected 1 bytes, read 12"},
        {"three", [](ReadBlock& r, const char* f) { double v = 0; return r.readIntact(label(f), &v, 1); },
         "expected 8 bytes, read 12"},
        {"three", [](ReadBlock& r, const char* f) { float v[4] = {}; return r.readFinite(label(f), v, 4); },
         "expected 16 bytes, read 12"},
        {"words", [](ReadBlock& r, const char* f) { std::string v; return r.read(label(f), &v, 1); },
         "expected 6 bytes, read 18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // A fresh recorder for each case, so each line is looked for on its own.
        corvane_test::LogRecorder log;
        EXPECT_FALSE(c.readAs(read, c.field));
        EXPECT_TRUE(log.contains("ReadBlock read size error, field '" + std::string(c.field) + "' " + c.said +
                                 ". Check that this is a valid file, and that types are not mis-matched."));
    }
}

TEST(ReadBlock, HandMadeBlocksWithBadFields)
{
    // Block "Bad": a bool stored as 2, a string field whose length runs
    // past the field, and a field beyond the data.
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("Bad"), out);
    // addField takes a label, an offset into the data and a size, so fields can be laid out by
    // hand.
    block.addField({label("flag"), 0, 1});
    block.addField({label("text"), 1, 6});
    block.addField({label("beyond"), 7, 1});
    char* data = block.reserveData(7);
    // flag is the byte 2. Bytes 1 to 4 give text a length of 9, more than the two characters its
    // field holds. Nothing lies at offset 7.
    const char bytes[7] = {2, 9, 0, 0, 0, 'h', 'i'};
    std::memcpy(data, bytes, 7);
    block.commit();
    const std::string file = contents(stream);
    corvane_test::ReadBack back(file);
    ReadBlock read(label("Bad"), back.serializer);
    corvane_test::LogRecorder log;

    bool flag = false;
    EXPECT_TRUE(read.read(label("flag"), &flag, 1));
    // A nonzero byte other than 1 still reads as true, and logs nothing.
    EXPECT_TRUE(flag);
    std::string text = "stale";
    // The overlong string length fails the read and logs one line.
    EXPECT_FALSE(read.read(label("text"), &text, 1));
    EXPECT_EQ(log.lines().size(), 1u);
    char beyond = 'q';
    // A field past the data fails without a log line and without touching the destination.
    EXPECT_FALSE(read.read(label("beyond"), &beyond, 1));
    EXPECT_EQ(beyond, 'q');
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ReadBlock, TheFirstFieldOfALabelIsTaken)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("Dup"), out);
    const int first = 1, second = 2;
    block.write(label("x"), &first, 1);
    block.write(label("x"), &second, 1);
    block.commit();
    const std::string file = contents(stream);
    corvane_test::ReadBack back(file);
    ReadBlock read(label("Dup"), back.serializer);
    int value = 0;
    // Two fields share the label "x" and the reader takes the first, value 1.
    EXPECT_TRUE(read.read(label("x"), &value, 1));
    EXPECT_EQ(value, 1);
}

TEST(ReadBlock, ASampleFileCutAtEveryByteReadsCleanly)
{
    const std::string bytes = sampleFile();
    {
        MemoryReadStream whole(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Read whole, all four parts count.
        ASSERT_EQ(readSampleFile(whole), 4);
    }
    corvane_test::LogRecorder quiet;
    int lastGood = 0;
    // Every length from empty to one byte short of the file.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // A copy of exactly the cut length, so the sanitizers see any read past it.
        const std::vector<char> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        MemoryReadStream stream(part.data(), static_cast<int64_t>(cut));
        const int good = readSampleFile(stream);
        EXPECT_LT(good, 4) << cut;
        // A longer cut never reads fewer parts than a shorter one.
        EXPECT_GE(good, lastGood) << cut;
        lastGood = good;
        // The same bytes through a second kind of stream must also fall short of four.
        corvane_test::EndRefusingStream refusing(part.data(), static_cast<int64_t>(cut));
        EXPECT_LT(readSampleFile(refusing), 4) << cut;
    }
    // The last cut drops only the final byte, which costs only the Tail block, so the other three
    // still read.
    EXPECT_EQ(lastGood, 3);
}
