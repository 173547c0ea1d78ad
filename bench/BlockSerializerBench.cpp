// Speed of the block serializer beside the plain copies it should approach:
// 64 MiB of raw blocks against memcpy and against fwrite/fread of the same
// bytes (reading: both sides read the same file), and 100,000 small blocks
// a pass, and a search through a 64 MiB file of zeros (what a crash can
// leave of a file) against fread of the same file. Each benchmark times both sides in every iteration, the side that
// goes first alternating (the first pays for the file system's and the
// allocator's state), and reports ratio = ours / reference (goal: raw
// blocks within 1.25; small blocks at least 1 million a second, see
// items_per_second).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchScratch.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/ReadRawBlock.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/core/WriteRawBlock.h"
#include "corvane/platform/core/vect.h"

namespace {

using vesk::Serializer;

// 64 MiB is exactly 64 pieces of kRawPiece, so the loop in writeRaw ends at the payload's end. The
// size must stay a multiple of the piece, because each write takes a whole piece.
constexpr int64_t kRawBytes = 64ll << 20;
// Raw data goes out in mesh-sized pieces, as a mesh writer would stream it.
constexpr int64_t kRawPiece = 1 << 20;
// One pass writes or reads this many blocks, and that count is also the items per iteration. At
// the goal of a million a second, a pass takes at most 0.1 s.
constexpr int kSmallBlocks = 100000;
// Readers find fields only by the labels the writers used. kRaw is also the label ZeroFileSearch
// looks for.
constexpr Serializer::FieldLabel kRaw = Serializer::makeLabel("Raw");
constexpr Serializer::FieldLabel kSmall = Serializer::makeLabel("Small");
constexpr Serializer::FieldLabel kId = Serializer::makeLabel("id");
constexpr Serializer::FieldLabel kWeight = Serializer::makeLabel("weight");
constexpr Serializer::FieldLabel kColor = Serializer::makeLabel("color");
constexpr Serializer::FieldLabel kName = Serializer::makeLabel("name");

using corvane_bench::scratch;

// Built on the first call and kept for the whole process. The writers and the memcpy and fwrite
// references all read this one buffer. The (i >> 12) term shifts the pattern every 4 KiB, so the
// bytes are not one repeated run.
const std::vector<char>& rawPayload()
{
    static const std::vector<char> bytes = [] {
        std::vector<char> b(static_cast<size_t>(kRawBytes));
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<char>(i * 131 + (i >> 12));
        return b;
    }();
    return bytes;
}

using corvane_bench::compareWithRatio;

// Only the block header goes through the serializer. The payload goes to the stream itself in 1
// MiB pieces, and commit then closes the block around them.
void writeRaw(vesk::Stream& stream)
{
    Serializer out(stream);
    vesk::WriteRawBlock raw(kRaw, out);
    const char* bytes = rawPayload().data();
    for (int64_t at = 0; at < kRawBytes; at += kRawPiece)
        stream.write(bytes + at, kRawPiece);
    raw.commit();
}

// ReadRawBlock reads the header for kRaw and gives dataSize. The destination must hold that many
// bytes, because the read goes straight into it.
void readRaw(vesk::Stream& stream, char* destination)
{
    Serializer in(stream);
    vesk::ReadRawBlock raw(kRaw, in);
    stream.read(destination, static_cast<int64_t>(raw.dataSize));
}

// Each block holds four fields of different types and is committed before the next one opens, so
// one pass is 100,000 separate header and commit rounds.
void writeSmall(vesk::Stream& stream)
{
    Serializer out(stream);
    const vesk::vect color(0.25f, 0.5f, 0.75f, 1.0f);
    const char* name = "brushed steel";
    for (int i = 0; i < kSmallBlocks; ++i) {
        vesk::WriteBlock block(kSmall, out);
        const float weight = static_cast<float>(i);
        block.write(kId, &i, 1);
        block.write(kWeight, &weight, 1);
        block.write(kColor, &color, 1);
        block.write(kName, &name, 1);
        block.commit();
    }
}

// Fields are read in the order they were written. DoNotOptimize keeps the decoded values alive, so
// the reads are not dropped.
void readSmall(vesk::Stream& stream)
{
    Serializer in(stream);
    for (int i = 0; i < kSmallBlocks; ++i) {
        vesk::ReadBlock block(kSmall, in);
        int id = 0;
        float weight = 0;
        vesk::vect color;
        std::string name;
        block.read(kId, &id, 1);
        block.read(kWeight, &weight, 1);
        block.read(kColor, &color, 1);
        block.read(kName, &name, 1);
        benchmark::DoNotOptimize(id);
        benchmark::DoNotOptimize(color);
    }
}

// These are exactly the bytes one writeSmall pass produces. The memcpy and fwrite references move
// the same amount as ours, and SetBytesProcessed counts it.
std::vector<char> smallBlockBytes()
{
    vesk::MemoryWriteStream stream(1 << 20, 8 << 20);
    writeSmall(stream);
    return std::vector<char>(stream.getData(), stream.getData() + stream.length());
}

void fwriteFile(const std::string& path, const char* bytes, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
}

// The reference read is one open, one fread of the given size and one close per call.
void freadFile(const std::string& path, char* bytes, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes, 1, size, file));
    std::fclose(file);
}

// The 16 bytes beyond the payload hold the block's header, which RawBlocksReadMemory's reference
// skips. Rewinding each iteration rewrites the same memory instead of growing the stream.
void RawBlocksWriteMemory(benchmark::State& state)
{
    vesk::MemoryWriteStream stream(kRawBytes + 16, kRawPiece);
    std::vector<char> copy(static_cast<size_t>(kRawBytes));
    compareWithRatio(state, kRawBytes, 1, [&] {
        stream.setPosition(0);
        writeRaw(stream);
    }, [&] { std::memcpy(copy.data(), rawPayload().data(), copy.size()); });
}

// The block is written once, before timing. Each iteration reads it through a fresh stream, while
// the reference copies only the payload, starting past the 16-byte header.
void RawBlocksReadMemory(benchmark::State& state)
{
    vesk::MemoryWriteStream file(kRawBytes + 16, kRawPiece);
    writeRaw(file);
    std::vector<char> destination(static_cast<size_t>(kRawBytes));
    compareWithRatio(state, kRawBytes, 1, [&] {
        vesk::MemoryReadStream stream(file.getData(), file.length());
        readRaw(stream, destination.data());
    }, [&] { std::memcpy(destination.data(), file.getData() + 16, destination.size()); });
}

void RawBlocksWriteFile(benchmark::State& state)
{
    // The two sides write different files, so neither overwrites the file the other just wrote.
    // Each call opens its file for writing anew.
    const std::string ours = scratch().file("raw.bin"), theirs = scratch().file("raw.ref");
    compareWithRatio(state, kRawBytes, 1, [&] {
        vesk::FileStream stream(ours.c_str(), vesk::FileStream::OPEN_MODE_WRITE);
        writeRaw(stream);
    }, [&] { fwriteFile(theirs, rawPayload().data(), rawPayload().size()); });
}

// Both sides read the same file: the reference its whole length.
void RawBlocksReadFile(benchmark::State& state)
{
    const std::string path = scratch().file("raw-read.bin");
    {
        vesk::FileStream stream(path.c_str(), vesk::FileStream::OPEN_MODE_WRITE);
        writeRaw(stream);
    }
    // The destination is sized to the whole file, header included. The reference freads all of it,
    // while ours reads only the payload after the header.
    std::vector<char> destination(static_cast<size_t>(std::filesystem::file_size(path)));
    compareWithRatio(state, kRawBytes, 1, [&] {
        vesk::FileStream stream(path.c_str(), vesk::FileStream::OPEN_MODE_READ);
        readRaw(stream, destination.data());
    }, [&] { freadFile(path, destination.data(), destination.size()); });
}

void SmallBlocksWriteMemory(benchmark::State& state)
{
    // The stream is sized to one pass's bytes and rewound each iteration, so ours writes in place,
    // as memcpy does.
    const std::vector<char> bytes = smallBlockBytes();
    vesk::MemoryWriteStream stream(static_cast<int64_t>(bytes.size()), 8 << 20);
    std::vector<char> copy(bytes.size());
    compareWithRatio(state, static_cast<int64_t>(bytes.size()), kSmallBlocks, [&] {
        stream.setPosition(0);
        writeSmall(stream);
    }, [&] { std::memcpy(copy.data(), bytes.data(), bytes.size()); });
}

void SmallBlocksReadMemory(benchmark::State& state)
{
    const std::vector<char> bytes = smallBlockBytes();
    std::vector<char> copy(bytes.size());
    // Each iteration reads from a fresh stream at the start of the buffer, so every pass decodes
    // all 100,000 blocks.
    compareWithRatio(state, static_cast<int64_t>(bytes.size()), kSmallBlocks, [&] {
        vesk::MemoryReadStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
        readSmall(stream);
    }, [&] { std::memcpy(copy.data(), bytes.data(), bytes.size()); });
}

void SmallBlocksWriteFile(benchmark::State& state)
{
    const std::vector<char> bytes = smallBlockBytes();
    const std::string ours = scratch().file("small.bin"), theirs = scratch().file("small.ref");
    compareWithRatio(state, static_cast<int64_t>(bytes.size()), kSmallBlocks, [&] {
        vesk::FileStream stream(ours.c_str(), vesk::FileStream::OPEN_MODE_WRITE);
        writeSmall(stream);
    }, [&] { fwriteFile(theirs, bytes.data(), bytes.size()); });
}

void SmallBlocksReadFile(benchmark::State& state)
{
    // The file is written with plain fwrite of the same bytes, so both sides read an identical
    // file.
    const std::vector<char> bytes = smallBlockBytes();
    const std::string path = scratch().file("small-read.bin");
    fwriteFile(path, bytes.data(), bytes.size());
    std::vector<char> copy(bytes.size());
    compareWithRatio(state, static_cast<int64_t>(bytes.size()), kSmallBlocks, [&] {
        vesk::FileStream stream(path.c_str(), vesk::FileStream::OPEN_MODE_READ);
        readSmall(stream);
    }, [&] { freadFile(path, copy.data(), copy.size()); });
}

// A file of zeros holds nothing but empty blocks: the search passes over
// all of them and finds nothing; the reference reads the file whole.
void ZeroFileSearch(benchmark::State& state)
{
    // The file is created empty and then grown to 64 MiB of zeros. No block with the kRaw label
    // can be found in it.
    const std::string path = scratch().file("zeros.bin");
    std::ofstream(path, std::ios::binary).close();
    // Sparse, as the file a crash leaves: reading it costs no disk.
    std::filesystem::resize_file(path, static_cast<uintmax_t>(kRawBytes));
    std::vector<char> destination(static_cast<size_t>(kRawBytes));
    compareWithRatio(state, kRawBytes, 1, [&] {
        vesk::FileStream stream(path.c_str(), vesk::FileStream::OPEN_MODE_READ);
        Serializer in(stream);
        Serializer::BlockHeader header;
        // Finding a block in zeros would mean the search did not pass over the whole file.
        // Aborting stops the run rather than report a time for that.
        if (in.findBlock(kRaw, header))
            std::abort();
    }, [&] { freadFile(path, destination.data(), destination.size()); });
}

} // namespace

// With UseManualTime, each iteration's time is ours alone, as compareMeasuredSides sets it. The
// reference shows only through the ratio counter.
BENCHMARK(RawBlocksWriteMemory)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RawBlocksReadMemory)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RawBlocksWriteFile)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RawBlocksReadFile)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SmallBlocksWriteMemory)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SmallBlocksReadMemory)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SmallBlocksWriteFile)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SmallBlocksReadFile)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ZeroFileSearch)->UseManualTime()->Unit(benchmark::kMillisecond);
