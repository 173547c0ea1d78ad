#pragma once

#include <cstdint>
#include <vector>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// The labelled-block container of scene, sky and undo files. A stream of
// blocks is nothing but blocks one after another; each block is a
// BlockHeader, one FieldHeader per field, then the fields' bytes packed in
// the order they were added. All numbers are little-endian.
class Serializer
{
public:
    // Up to eight ASCII characters, the first in the lowest byte, so that a
    // label reads as text in the file.
    using FieldLabel = uint64_t;

    struct BlockHeader
    {
        FieldLabel label = 0;
        uint32_t fieldCount = 0;
        // Bytes of field data, or of raw data.
        uint32_t dataSize = 0;
    };

    struct FieldHeader
    {
        FieldLabel label = 0;
        // Of the field's bytes within the block's data.
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    // Where a search looks for the block it wants: onward past other blocks,
    // as a file that later versions may add blocks to is read; or at the
    // next block alone, as a stream whose every block is known in order is
    // read, so that the first block out of place ends the reading there
    // instead of a search through all that follows it.
    enum Search { SEARCH_ONWARD, SEARCH_NEXT };

    explicit Serializer(Stream& stream, Search search = SEARCH_ONWARD) : mStream(stream), mSearch(search) {}

    Stream& getStream() const { return mStream; }
    bool searchesNextOnly() const { return mSearch == SEARCH_NEXT; }

    static constexpr FieldLabel makeLabel(const char* text)
    {
        FieldLabel label = 0;
        for (unsigned i = 0; i < 8 && text[i]; ++i)
            label |= static_cast<FieldLabel>(static_cast<unsigned char>(text[i])) << (8 * i);
        return label;
    }
    // The label's eight characters, NUL-terminated.
    static void labelText(FieldLabel label, char (&text)[9]);

    // Scans forward for the next block with the label, passing over the
    // others (none with SEARCH_NEXT: the next block has the label or the
    // search fails); the stream is left just after the header found. A header cut
    // short, a block that claims more bytes than the stream has left, or a
    // stream that refuses to move past a block ends the search for good:
    // nothing is found from that place on. Headers are read ahead in
    // growing runs, so passing over many small or empty blocks (a file of
    // zeros is nothing else) costs about what reading the bytes once costs,
    // not a stream call per header.
    bool findBlock(FieldLabel label, BlockHeader& out);
    // Passes over every block left, as a search for none would.
    void passRest();

    // Told of each block a search passes over, by its label (an empty block
    // of zeros is not told): a reader learns of blocks it does not know.
    using PassHook = void (*)(FieldLabel label, void* user);
    // Null tells no one.
    void setPassHook(PassHook hook, void* user)
    {
        mPassHook = hook;
        mPassHookUser = user;
    }

    // Bytes from the position to the end of the stream, 0 when past it.
    static int64_t bytesLeft(const Stream& stream);

private:
    // The bytes of the stream from `start` that one search has read ahead.
    struct Window
    {
        int64_t start = 0;
        int64_t size = 0;
        // Bytes asked for by the next read.
        int64_t nextRead = sizeof(BlockHeader);
    };

    // findBlock for the label, or for none when it is null.
    bool search(const FieldLabel* label, BlockHeader& out);
    // Makes the window hold the header at position; false when the stream
    // refuses to move there or has less than a header left.
    bool windowHeader(Window& window, int64_t position, int64_t& streamAt, BlockHeader& header);
    // The first position from position on, before end and within the
    // window, that holds no empty header (sixteen zero bytes).
    int64_t pastEmptyHeaders(const Window& window, int64_t position, int64_t end) const;
    // Leaves the stream at position; false when it refuses.
    bool moveStream(int64_t position, int64_t streamAt);
    bool endSearch();

    Stream& mStream;
    Search mSearch;
    // Where a search gave up; -1 while none has.
    int64_t mSearchEnd = -1;
    std::vector<unsigned char> mReadAhead;
    PassHook mPassHook = nullptr;
    void* mPassHookUser = nullptr;
};

static_assert(sizeof(Serializer::BlockHeader) == 16 && sizeof(Serializer::FieldHeader) == 16,
              "block and field headers are stored as they lie in memory");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "block files are little-endian");

} // namespace vesk
