/*
 * Tests how Serializer searches a stream for labelled blocks, which WriteBlock writes and
 * ReadBlock reads. threeBlocks gives 108 bytes: blocks A, B and C of 36 bytes each, every one
 * being a 16-byte header, a 16-byte field header and an int. Searches only move forward, so a
 * block that was passed over or already read is not found again by the same serializer, and a
 * failed search leaves later ones failing too. The tests also cover cut and oversized headers,
 * runs of zero headers, a hook told of passed blocks, the read and move counts of a search, and
 * the SEARCH_NEXT mode.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/WriteBlock.h"
#include "support/TempFolder.h"
#include "support/TestStreams.h"

using corvane_test::contents;
using corvane_test::CountingStream;
using vesk::FileStream;
using vesk::ReadBlock;
using vesk::Serializer;
using vesk::WriteBlock;

namespace {

constexpr Serializer::FieldLabel kA = Serializer::makeLabel("A");
constexpr Serializer::FieldLabel kB = Serializer::makeLabel("B");
constexpr Serializer::FieldLabel kC = Serializer::makeLabel("C");
constexpr Serializer::FieldLabel kValue = Serializer::makeLabel("value");

// Blocks A, B, C, each with one int field holding 1, 2, 3.
std::string threeBlocks()
{
    corvane_test::LimitedWriteStream stream;
    Serializer out(stream);
    const Serializer::FieldLabel labels[] = {kA, kB, kC};
    for (int i = 0; i < 3; ++i) {
        WriteBlock block(labels[i], out);
        const int value = i + 1;
        block.write(kValue, &value, 1);
        block.commit();
    }
    return contents(stream);
}

int valueOf(ReadBlock& block)
{
    // Starts at 0, which is the value the cases below expect from a block that was not found.
    int value = 0;
    block.read(kValue, &value, 1);
    return value;
}

} // namespace

TEST(Serializer, LabelsPackTheFirstCharacterLowest)
{
    // makeLabel packs up to eight characters into a 64-bit value with the first character in the
    // lowest byte. Characters past the eighth are dropped, and an empty text gives 0. labelText
    // writes them back with a terminator, hence the nine chars.
    static_assert(Serializer::makeLabel("vcount") == 0x746e756f6376ull, "little-endian text");
    static_assert(Serializer::makeLabel("ABCDEFGHIJ") == Serializer::makeLabel("ABCDEFGH"), "eight characters");
    static_assert(Serializer::makeLabel("") == 0, "empty");
    char text[9];
    Serializer::labelText(Serializer::makeLabel("Attrib"), text);
    EXPECT_STREQ(text, "Attrib");
    Serializer::labelText(Serializer::makeLabel("12345678"), text);
    EXPECT_STREQ(text, "12345678");
}

TEST(Serializer, BlocksAreFoundOnlyForward)
{
    const std::string bytes = threeBlocks();
    // Each case searches two labels in turn on a fresh reader. After C the stream is already past
    // A, and once B has been read a second search for B finds nothing, so the second value stays
    // 0.
    const struct { Serializer::FieldLabel first, second; int firstValue, secondValue; } cases[] = {
        {kA, kC, 1, 3}, {kC, kA, 3, 0}, {kB, kB, 2, 0}, {kA, kB, 1, 2},
    };
    for (const auto& c : cases) {
        corvane_test::ReadBack back(bytes);
        ReadBlock first(c.first, back.serializer);
        EXPECT_EQ(valueOf(first), c.firstValue);
        ReadBlock second(c.second, back.serializer);
        EXPECT_EQ(valueOf(second), c.secondValue);
        EXPECT_EQ(second.found(), c.secondValue != 0);
    }
}

TEST(Serializer, AMissingBlockRunsTheSearchToTheEnd)
{
    const std::string bytes = threeBlocks();
    corvane_test::ReadBack back(bytes);
    Serializer::BlockHeader header;
    // No block is labelled D, so the search reads to the end of the stream, and A, now behind it,
    // is not found either.
    EXPECT_FALSE(back.serializer.findBlock(Serializer::makeLabel("D"), header));
    EXPECT_TRUE(back.stream.reachedEnd());
    EXPECT_FALSE(back.serializer.findBlock(kA, header));
}

TEST(Serializer, AStreamThatRefusesToMoveToItsEndEndsTheSearch)
{
    // The last block's data holds what looks like a header of block D.
    corvane_test::LimitedWriteStream out;
    Serializer writer(out);
    WriteBlock a(kA, writer);
    a.commit();
    WriteBlock last(kB, writer);
    // This header has the layout Serializer reads, so a search that treated B's data as further
    // blocks would find D.
    const Serializer::BlockHeader decoy{Serializer::makeLabel("D"), 0, 0};
    last.write(kValue, reinterpret_cast<const unsigned char*>(&decoy), sizeof(decoy));
    last.commit();
    const std::string bytes = contents(out);

    corvane_test::EndRefusingStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    Serializer in(stream);
    Serializer::BlockHeader header;
    // Moving past B to the end is refused, so each search for D fails without accepting the decoy,
    // and afterwards B is not found either.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_FALSE(in.findBlock(Serializer::makeLabel("D"), header)) << attempt;
    EXPECT_FALSE(in.findBlock(kB, header));

    // Found blocks are still found: only passing over the last one fails.
    corvane_test::EndRefusingStream again(bytes.data(), static_cast<int64_t>(bytes.size()));
    Serializer reader(again);
    EXPECT_TRUE(reader.findBlock(kB, header));
    // B's data is its 16-byte value, which is the size of the decoy header.
    EXPECT_EQ(header.dataSize, 16u);
}

TEST(Serializer, CutAndOversizedHeadersEndTheSearch)
{
    // dataSize is the third value. longer asks for 17 bytes where only 16 follow, and huge asks
    // for more than the 100 that follow, so both end the search. fits is found with 16 bytes after
    // it, but not once its own header is cut to 15 bytes.
    const Serializer::BlockHeader huge{kB, 0x10000000, 0xFFFFFFF0};
    const Serializer::BlockHeader longer{kB, 0, 17};
    const Serializer::BlockHeader fits{kB, 1, 0};
    const std::string a = threeBlocks().substr(0, 36);  // block A alone: 16 + 16 + 4 bytes
    const struct { std::string tail; bool found; } cases[] = {
        {std::string(reinterpret_cast<const char*>(&huge), 16) + std::string(100, 'x'), false},
        {std::string(reinterpret_cast<const char*>(&longer), 16) + std::string(16, 'x'), false},
        {std::string(reinterpret_cast<const char*>(&fits), 16) + std::string(16, 'x'), true},
        {std::string(reinterpret_cast<const char*>(&fits), 15), false},
    };
    for (const auto& c : cases) {
        const std::string bytes = a + c.tail;
        corvane_test::ReadBack back(bytes);
        Serializer::BlockHeader header;
        EXPECT_EQ(back.serializer.findBlock(kB, header), c.found);
    }
}

TEST(Serializer, BlocksAfterARunOfEmptyHeadersAreFoundAndRead)
{
    // Zeros read as empty blocks; the counts put the blocks after them
    // across every boundary of the reads ahead.
    const std::string blocks = threeBlocks();
    // Each empty header is 16 zero bytes, so 70000 of them put 1,120,000 bytes in front of block
    // A.
    for (const size_t emptyHeaders : {0, 1, 2, 6, 255, 4095, 4097, 70000}) {
        const std::string bytes = std::string(emptyHeaders * 16, '\0') + blocks;
        corvane_test::ReadBack back(bytes);
        ReadBlock c(kC, back.serializer);
        EXPECT_EQ(valueOf(c), 3) << emptyHeaders;
        // Finding and reading C leaves the stream just after it, at the end of the bytes, however
        // much was read ahead.
        EXPECT_EQ(back.stream.getPosition(), static_cast<int64_t>(bytes.size())) << "just after block C";
        Serializer::BlockHeader header;
        EXPECT_FALSE(back.serializer.findBlock(kA, header)) << emptyHeaders;
        corvane_test::ReadBack again(bytes);
        // A fresh reader finds B, then C right after it, through the same run of zeros.
        ReadBlock b(kB, again.serializer);
        EXPECT_EQ(valueOf(b), 2) << emptyHeaders;
        ReadBlock afterB(kC, again.serializer);
        EXPECT_EQ(valueOf(afterB), 3) << emptyHeaders;
    }
}

namespace {

// The labels a hook was told of, in order.
void tellPassedLabel(Serializer::FieldLabel label, void* user)
{
    // Nine chars hold up to eight label characters and the terminator; user is the vector of
    // labels that the test gave to setPassHook.
    char text[9];
    Serializer::labelText(label, text);
    static_cast<std::vector<std::string>*>(user)->push_back(text);
}

} // namespace

// Each block a search passes over is told to the hook, and so is each block
// left when the rest is passed; empty blocks of zeros and the blocks found
// are not, nor anything once the hook is taken away.
TEST(Serializer, ThePassHookIsToldOfEveryBlockPassedOver)
{
    const std::string blocks = threeBlocks();
    const std::string zeros(5 * 16, '\0');
    using Labels = std::vector<std::string>;
    // Each case lists the searches made, whether passRest follows, and the labels the hook must
    // have been told. The first 72 bytes are blocks A and B, so the zeros in the fifth case sit
    // just before C.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<Serializer::FieldLabel> searches;
        bool passRest;
        Labels told;
    } cases[] = {
        {"the next block", blocks, {kA, kB, kC}, false, {}},
        {"one passed over", blocks, {kB}, false, {"A"}},
        {"the rest", blocks, {kA}, true, {"B", "C"}},
        {"a search that fails", blocks, {Serializer::makeLabel("D")}, false, {"A", "B", "C"}},
        {"zeros between", blocks.substr(0, 72) + zeros + blocks.substr(72), {kC}, false, {"A", "B"}},
        {"the rest after zeros", zeros + blocks, {}, true, {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        corvane_test::ReadBack back(c.bytes);
        Labels told;
        back.serializer.setPassHook(tellPassedLabel, &told);
        for (const Serializer::FieldLabel label : c.searches)
            const ReadBlock block(label, back.serializer);
        if (c.passRest)
            back.serializer.passRest();
        EXPECT_EQ(told, c.told);
        EXPECT_TRUE(!c.passRest || back.stream.reachedEnd());
        back.serializer.setPassHook(nullptr, nullptr);
        corvane_test::ReadBack again(c.bytes);
        again.serializer.passRest();
        EXPECT_EQ(told, c.told) << "a serializer without the hook";
    }
}

TEST(Serializer, AFileOfZerosIsSearchedInFewLargeReadsWithoutMoving)
{
    const corvane_test::TempFolder folder;
    const std::string path = folder.file("zeros");
    // 64 MiB. ftruncate on a new file makes it read as zeros, so every 16 bytes form an empty
    // header.
    const int64_t size = int64_t{64} << 20;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0) << "a sparse file: no disk space used";
    ::close(fd);

    FileStream file(path.c_str(), FileStream::OPEN_MODE_READ);
    ASSERT_TRUE(file.valid());
    CountingStream counted(file);
    Serializer in(counted);
    Serializer::BlockHeader header;
    EXPECT_FALSE(in.findBlock(kA, header));
    // The search read through the whole file before failing.
    EXPECT_EQ(file.getPosition(), size);
    // Reading the file once in 32 KiB pieces would take 2048 reads; one
    // call per 16-byte header would take four million.
    EXPECT_LE(counted.mReads, 2048);
    // All progress comes from reads: the search never moves the stream.
    EXPECT_EQ(counted.mMoves, 0);
    // Standing at the end, a second search fails as well.
    EXPECT_FALSE(in.findBlock(kA, header));
}

TEST(Serializer, ASearchOfTheNextBlockOnlyFailsAtTheFirstOtherBlockForGood)
{
    // Blocks A, B, C, then zeros; the searches in turn, and which find.
    const std::string bytes = threeBlocks() + std::string(4096, '\0');
    // Each block is a 16-byte header, a 16-byte field header and a 4-byte int.
    const int64_t blockBytes = 16 + 16 + 4;
    const struct {
        std::vector<Serializer::FieldLabel> searches;
        std::vector<bool> found;
    } cases[] = {
        {{kA, kB, kC}, {true, true, true}},
        {{kB, kB}, {false, false}},
        {{kA, kC, kB, kC}, {true, false, false, false}},
        {{kA, kB, kC, kA}, {true, true, true, false}},
    };
    // In SEARCH_NEXT mode a search looks only at the next block, and a mismatch ends every later
    // search. So after A, the search for C meets B and fails, and the later searches for B and C
    // fail too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.searches.size());
        vesk::MemoryReadStream memory(bytes.data(), static_cast<int64_t>(bytes.size()));
        CountingStream counted(memory);
        Serializer in(counted, Serializer::SEARCH_NEXT);
        std::vector<bool> found;
        for (const Serializer::FieldLabel label : c.searches) {
            ReadBlock block(label, in);
            found.push_back(block.found());
        }
        EXPECT_EQ(found, c.found);
        // No more than the blocks found and the header of the one that was not.
        const auto foundCount = std::count(c.found.begin(), c.found.end(), true);
        // For A then C: 36 bytes for A and 16 for B's header make 52 at most, so B's data is never
        // read.
        EXPECT_LE(counted.mBytes, blockBytes * foundCount + 16);
        EXPECT_EQ(counted.mMoves, 0);
    }
}
