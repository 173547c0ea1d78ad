#include "corvane/scene/objects/PassedBlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/platform/core/WriteBlock.h"
#include "support/LogRecorder.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

// Blocks "Known", "Bogus", "Later" and "Extra", without fields.
std::string passedBlocksFile()
{
    corvane_test::LimitedWriteStream stream;
    Serializer out(stream);
    for (const char* label : {"Known", "Bogus", "Later", "Extra"})
        WriteBlock(Serializer::makeLabel(label), out).commit();
    return corvane_test::contents(stream);
}

// What the searches pass over becomes parts left out when settled, unless
// it was excused by then; each settle starts afresh, and the serializer is
// told of nothing once the blocks are gone.
TEST(PassedBlocks, BlocksPassedOverAreSettledAsPartsLeftOutUnlessExcused)
{
    const std::string bogus = "a block of unknown label \"Bogus\"";
    const std::string extra = "a block of unknown label \"Extra\"";
    const struct {
        const char* what;
        bool excusedFirst;
        bool excusedSecond;
        std::vector<std::string> named;
    } cases[] = {
        {"neither excused", false, false, {bogus, extra}},
        {"the first excused", true, false, {extra}},
        {"the second excused", false, true, {bogus}},
        {"both excused", true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        corvane_test::ReadBack back(passedBlocksFile());
        PartsLeftOut parts;
        corvane_test::LogRecorder log;
        Serializer::BlockHeader header;
        {
            PassedBlocks passed(back.serializer);
            ASSERT_TRUE(back.serializer.findBlock(Serializer::makeLabel("Known"), header));
            passed.settle(parts);
            ASSERT_TRUE(back.serializer.findBlock(Serializer::makeLabel("Later"), header));
            if (c.excusedFirst)
                passed.excuse();
            passed.settle(parts);
            back.serializer.passRest();
            if (c.excusedSecond)
                passed.excuse();
            passed.settle(parts);
        }
        EXPECT_EQ(parts.named(), c.named);
        EXPECT_EQ(parts.count(), c.named.size());
        EXPECT_EQ(log.contains("1 block of unknown label passed over and left out"), !c.named.empty());
    }
    // Gone, the blocks are told of nothing more (the sanitizer sees a hook
    // left behind).
    corvane_test::ReadBack back(passedBlocksFile());
    { const PassedBlocks passed(back.serializer); }
    back.serializer.passRest();
    EXPECT_TRUE(back.stream.reachedEnd());
}

} // namespace
} // namespace vesk
