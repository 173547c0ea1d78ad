#include <gtest/gtest.h>

#include "corvane/scene/import/ColladaIndexCheck.h"

#include <string>

#include "corvane/platform/core/MemoryReadStream.h"
#include "support/LogRecorder.h"

namespace vesk {
namespace {

// Index lists as the import library reads them: number by number, passing
// only blanks between them.
TEST(ColladaIndexCheck, IndexListsHoldOnlyNumbersAndBlanks)
{
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        {"<triangles count=\"1\"><p>0 1 2</p></triangles>", true},
        {"<p>\n\t+0 -1\r\n2 </p>", true},
        {"<p/><p />", true},
        {"<p class=\"a\">0 1 2</p  >", true},
        {"<param name=\"1=25\"/><ph>x</ph><pre>1.5</pre>", true},
        {"<p>0 1=25 2</p>", false},
        {"<p>0 1.5 2</p>", false},
        {"<p>0,1,2</p>", false},
        {"<p>0 1 2&#61;</p>", false},
        {"<p id=\"x\">0 1 x2</p>", false},
        {"<p>0 1 <!-- 2 --></p>", false},
        {"<p>0 1 <q/>2=</p>", false},
        {"<p>0 1 2", true},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("<mesh>") + c.text + "</mesh>";
        MemoryReadStream stream(text.data(), int64_t(text.size()));
        stream.setPosition(5);
        corvane_test::LogRecorder log;
        EXPECT_EQ(ColladaIndexCheck::check(stream), c.accepted) << c.text;
        EXPECT_EQ(log.lines().empty(), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(stream.getPosition(), 0) << c.text;
        }
    }
}

// A list that crosses the boundary between two pieces of the stream is
// still seen as one.
TEST(ColladaIndexCheck, AListAcrossPiecesIsCheckedWhole)
{
    for (int64_t before : {ColladaIndexCheck::sPieceBytes - 4, ColladaIndexCheck::sPieceBytes - 1}) {
        const std::string text = std::string(size_t(before), ' ') + "<p>0 1 2=</p>";
        MemoryReadStream stream(text.data(), int64_t(text.size()));
        const corvane_test::LogRecorder quiet;
        EXPECT_FALSE(ColladaIndexCheck::check(stream)) << before;
    }
}

} // namespace
} // namespace vesk
