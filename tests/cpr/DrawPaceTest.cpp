/*
 * Tests how Render paces draws when an address-space limit is installed. Draws bigger than
 * DrawPace::sPart go out in several GL calls. glFinish is called once the work queued since the
 * last reading has used half of the driver's reserve. How much reserve is left is set by writing a
 * temporary statm-form file through InstalledAddressSpace. The fixture draws from a buffer of tiny
 * corner triangles ending in one triangle that covers the target, through an indexed layout and a
 * plain layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpr/src/AddressSpace.h"
#include "cpr/src/DrawPace.h"
#include "cpr/src/Render.h"
#include "support/AddressSpaceLimit.h"
#include "support/DrawObjects.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"
#include "support/InstalledAddressSpace.h"
#include "support/TempFolder.h"

using cpr::AddressSpace;
using cpr::DrawPace;
using cpr::Render;
using corvane_test::GLCallRecorder;
using corvane_test::InstalledAddressSpace;

namespace {

// Enough vertices for the largest draw of the cases, each its own index:
// tiny triangles in a corner, and last one that covers the whole target.
constexpr uint32_t sVertexCount = 2 * DrawPace::sPart + 12;

// Under a limit that never bites, what the address-space check reads is a
// file of statm's form that says how much of the driver's reserve is left.
class DrawPaceGL : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        corvane_test::GLTest::SetUp();
        corvane_test::makeShader(mShader, corvane_test::kPositionVertex, corvane_test::kUniformColorPixel);
        // Two floats per vertex.
        std::vector<float> positions(2 * sVertexCount);
        const float tiny[] = {-1, -1, -0.99f, -1, -1, -0.99f};
        const float cover[] = {-1, -1, 3, -1, -1, 3};
        // Only the last six floats get the covering triangle; with 12 floats, indices 0 to 5 are
        // tiny and 6 to 11 cover.
        for (uint32_t i = 0; i < positions.size(); ++i)
            positions[i] = i + 6 < positions.size() ? tiny[i % 6] : cover[i % 6];
        std::vector<uint32_t> indices(sVertexCount);
        // Identity indices make indexed and plain draws read the same vertices in the same order.
        for (uint32_t i = 0; i < sVertexCount; ++i)
            indices[i] = i;
        corvane_test::makeBuffer(mVertices, positions.data(), uint32_t(positions.size() * sizeof(float)));
        corvane_test::makeBuffer(mIndices, indices.data(), uint32_t(indices.size() * sizeof(uint32_t)),
                                 cpr::BUFFER_INDEX);
        cpr::VertexLayoutDesc desc;
        desc.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
        desc.indexFormat = cpr::INDEX_FORMAT_32;
        ASSERT_TRUE(mIndexed.create(desc, &mShader, &mIndices, &mVertices));
        desc.indexFormat = cpr::INDEX_FORMAT_NONE;
        // The same description without an index format draws the vertices directly.
        ASSERT_TRUE(mPlain.create(desc, &mShader, &mVertices));
        Render::setShader(&mShader);
        const float white[] = {1, 1, 1, 1};
        // White colour, so a covered pixel reads 255 in every channel.
        Render::setParam4f(mShader.getParameter("uColor"), white);
    }

    // Layout, shader and primitive type are reset before GLTest tears down, so nothing set here
    // outlives the test.
    void TearDown() override
    {
        Render::setVertexLayout(nullptr);
        Render::setShader(nullptr);
        Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
        corvane_test::GLTest::TearDown();
    }

    // The driver's reserve less what its queued work has taken.
    void leaveReserve(uint64_t reserve)
    {
        // leaveRoom is given the reserve's offset from sDriverReserve. A quarter reserve becomes
        // minus three quarters of it, and twice the reserve becomes plus one reserve.
        InstalledAddressSpace::leaveRoom(mStatm, mLimit.limit(), int64_t(reserve) - int64_t(AddressSpace::sDriverReserve));
    }

    corvane_test::TempFolder mFolder;
    const std::string mStatm = mFolder.file("statm");
    // One GiB.
    corvane_test::AddressSpaceLimit mLimit{uint64_t(1) << 30};
    cpr::Shader mShader;
    cpr::Buffer mVertices;
    cpr::Buffer mIndices;
    cpr::VertexLayout mIndexed;
    cpr::VertexLayout mPlain;
};

TEST_F(DrawPaceGL, UnderALimitBigDrawsGoInPartsAndTheDriverIsWaitedForOnceItsQueueTakesHalfItsReserve)
{
    constexpr uint64_t sReserve = AddressSpace::sDriverReserve;
    constexpr uint32_t sPart = DrawPace::sPart;
    const struct
    {
        const char* name;
        uint64_t reserveLeft;
        bool indexed;
        uint32_t type;
        uint32_t count;
        // Draws of that count, one after the other.
        uint32_t draws;
        // Expected number of draw calls across all the draws of the case; a draw of 2 * sPart + 3
        // triangles goes out as 3 calls.
        size_t calls;
        // Expected number of glFinish calls. With under half the reserve left the three-part draw
        // waits twice; with over half it never waits.
        size_t waits;
    } cases[] = {
        {"a small draw", sReserve / 4, true, cpr::PRIMITIVE_TRIANGLES, 3, 1, 1, 0},
        {"a big draw with its reserve free", sReserve, true, cpr::PRIMITIVE_TRIANGLES, 2 * sPart + 3, 1, 3, 0},
        {"a big draw with over half its reserve free", sReserve / 2 + (1 << 20), true, cpr::PRIMITIVE_TRIANGLES, 2 * sPart + 3, 1, 3, 0},
        {"a big draw with under half its reserve", sReserve / 2 - (1 << 20), true, cpr::PRIMITIVE_TRIANGLES,
         2 * sPart + 3, 1, 3, 2},
        {"a big draw with a quarter of its reserve", sReserve / 4, true, cpr::PRIMITIVE_TRIANGLES, 2 * sPart + 3, 1, 3,
         2},
        {"nothing left of its reserve", 0, true, cpr::PRIMITIVE_TRIANGLES, 2 * sPart + 12, 1, 3, 2},
        {"lines", sReserve / 4, true, cpr::PRIMITIVE_LINES, 2 * sPart + 2, 1, 3, 2},
        {"points", sReserve / 4, true, cpr::PRIMITIVE_POINTS, sPart + 1, 1, 2, 1},
        {"a strip, drawn whole", sReserve / 4, true, cpr::PRIMITIVE_TRIANGLE_STRIP, 2 * sPart + 3, 1, 1, 1},
        {"vertices without indices", sReserve / 4, false, cpr::PRIMITIVE_TRIANGLES, 2 * sPart + 3, 1, 3, 2},
        {"many small draws", sReserve / 4, true, cpr::PRIMITIVE_TRIANGLES, 3, 4096, 4096, 2},
        {"many small draws with the reserve free", sReserve, true, cpr::PRIMITIVE_TRIANGLES, 3, 4096, 4096, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A full part with the reserve free starts the count of work
        // queued since the last reading afresh.
        Render::setVertexLayout(&mIndexed);
        // The priming draw must be triangles whatever the previous case set, so that it is one
        // full part.
        Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
        Render::drawIndexed(DrawPace::sPart);
        Render::setPrimitiveType(c.type);
        Render::setVertexLayout(c.indexed ? &mIndexed : &mPlain);
        // Installed per case and released at the end of each iteration, so the next case's priming
        // draw runs without it.
        const InstalledAddressSpace installed(mStatm.c_str());
        leaveReserve(c.reserveLeft);
        // Recording starts after the priming draw, so only the case's own calls are counted.
        GLCallRecorder recorder;
        for (uint32_t i = 0; i < c.draws; ++i) {
            if (c.indexed)
                Render::drawIndexed(c.count);
            else
                Render::draw(c.count);
        }
        EXPECT_EQ(recorder.count(c.indexed ? "glDrawElements" : "glDrawArrays"), c.calls);
        EXPECT_EQ(recorder.count("glFinish"), c.waits);
    }
}

TEST_F(DrawPaceGL, EachPartBeginsWhereTheLastEnded)
{
    // Only the last triangle covers the centre: the second part draws it
    // when it follows on from the first.
    const struct
    {
        const char* name;
        bool indexed;
    } cases[] = {{"indices", true}, {"vertices", false}};
    // One installation serves both cases.
    const InstalledAddressSpace installed(mStatm.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made while there is room: the target asks for it as a buffer does.
        leaveReserve(AddressSpace::sDriverReserve * 2);
        const corvane_test::ColorTarget target(8, 8);
        // The reserve is then lowered to a quarter, so the draw below is split into parts.
        leaveReserve(AddressSpace::sDriverReserve / 4);
        Render::setClearColor(0, 0, 0, 1);
        Render::clear(cpr::CLEAR_COLOR);
        // One full part plus one triangle: two GL calls.
        constexpr uint32_t sCount = DrawPace::sPart + 3;
        if (c.indexed) {
            Render::setVertexLayout(&mIndexed);
            GLCallRecorder recorder;
            // The range ends on the covering triangle. A second part that restarted at the range's
            // start would redraw tiny triangles and leave the centre black.
            Render::drawIndexed(sCount, sVertexCount - sCount);
            EXPECT_EQ(recorder.count("glDrawElements"), 2u);
        } else {
            Render::setVertexLayout(&mPlain);
            // Every vertex is drawn, so the covering triangle falls in the last part.
            Render::draw(sVertexCount);
        }
        // The centre is white only if the covering triangle was drawn.
        EXPECT_EQ(corvane_test::readPixel(4, 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    }
}

} // namespace
