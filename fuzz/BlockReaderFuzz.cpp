// Arbitrary bytes read as a file of blocks, the way scene, sky and undo
// files reach the block reader: typed fields of every kind, raw blocks read
// in chunks, blocks asked for in and out of order.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzLimits.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/ReadRawBlock.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/core/vect.h"

namespace {

using vesk::Serializer;

template <typename T>
void readField(vesk::ReadBlock& block, const char* label, uint32_t count)
{
    T values[4] = {};
    block.read(Serializer::makeLabel(label), values, count);
}

void readFields(vesk::ReadBlock& block)
{
    for (uint32_t count : {1u, 4u}) {
        readField<int>(block, "i", count);
        readField<unsigned int>(block, "u", count);
        readField<unsigned long long>(block, "q", count);
        readField<unsigned char>(block, "c", count);
        readField<bool>(block, "b", count);
        readField<float>(block, "f", count);
        readField<vesk::vect>(block, "v", count);
        readField<vesk::matrix>(block, "m", count);
        readField<std::string>(block, "s", count);
    }
}

void readRaw(vesk::Stream& stream, uint64_t size)
{
    char chunk[4096];
    while (size > 0) {
        const int64_t want = static_cast<int64_t>(size < sizeof(chunk) ? size : sizeof(chunk));
        const int64_t got = stream.read(chunk, want);
        if (got <= 0)
            return;
        size -= static_cast<uint64_t>(got);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vesk::MemoryReadStream stream(data, static_cast<int64_t>(size));
    Serializer in(stream);
    for (const char* label : {"Head", "Blk", "Raw", "Blk", "Tail", "Head"}) {
        if (std::string(label) == "Raw") {
            vesk::ReadRawBlock raw(Serializer::makeLabel(label), in);
            readRaw(stream, raw.dataSize);
            continue;
        }
        vesk::ReadBlock block(Serializer::makeLabel(label), in);
        readFields(block);
    }
    return 0;
}

// The size errors of broken inputs would flood the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::setFuzzLimits();
    FILE* quiet = std::freopen("/dev/null", "w", stdout);
    static_cast<void>(quiet);
    return 0;
}
