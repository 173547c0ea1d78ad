#include "cpr/src/DriverGate.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpr/src/AddressSpace.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/DriverWork.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Shader.h"
#include "cpr/src/Texture.h"
#include "cpr/src/VertexLayout.h"
#include "support/AddressSpaceLimit.h"
#include "support/DriverRefusal.h"
#include "support/ChildProcess.h"
#include "support/DrawObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"
#include "support/InstalledAddressSpace.h"
#include "support/TempFolder.h"

using corvane_test::DriverRefusal;
using corvane_test::ErrorRecorder;
using corvane_test::GLCallRecorder;
using cpr::DriverGate;
using Strings = std::vector<std::string>;

namespace {

constexpr int64_t sOneMiB = int64_t(1) << 20;

cpr::BufferDesc smallBuffer()
{
    static const float positions[] = {-1, -1, 3, -1, -1, 3};
    cpr::BufferDesc desc;
    desc.data = positions;
    desc.size = sizeof(positions);
    return desc;
}

// Under a limit that never bites, what the address-space check reads is a
// file of statm's form that says how much room is left over the driver's
// reserve. What the driver is asked to draw with is made before it runs out.
class DriverGateGL : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        corvane_test::GLTest::SetUp();
        leaveRoom(400 * sOneMiB);
        corvane_test::makeShader(mShader, corvane_test::kPositionVertex, corvane_test::kUniformColorPixel);
        corvane_test::makeBuffer(mVertices, smallBuffer().data, smallBuffer().size);
        cpr::RenderBufferDesc color;
        color.width = color.height = 8;
        ASSERT_TRUE(mColor.create(color));
        ASSERT_TRUE(mLayout.create(positions(), &mShader, &mVertices));
    }

    void TearDown() override
    {
        cpr::Render::setShader(nullptr);
        cpr::Render::setVertexLayout(nullptr);
        corvane_test::GLTest::TearDown();
    }

    static cpr::VertexLayoutDesc positions()
    {
        cpr::VertexLayoutDesc desc;
        desc.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
        return desc;
    }

    void leaveRoom(int64_t room) { corvane_test::InstalledAddressSpace::leaveRoom(mStatm, mLimit.limit(), room); }

    // Asks the driver for each thing the device makes or does; true for
    // each creation made, and for a draw or clear (which make nothing).
    std::vector<bool> askForEach()
    {
        cpr::TextureDesc texture;
        texture.width = texture.height = 16;
        cpr::FrameBufferDesc frame;
        frame.slots[cpr::FRAME_BUFFER_COLOR0].renderBuffer = &mColor;
        std::vector<bool> made = {
            cpr::Buffer().create(smallBuffer()),
            cpr::Texture().create(texture, static_cast<const void*>(nullptr)),
            cpr::RenderBuffer().create(mColor.getDesc()),
            cpr::FrameBuffer().create(frame),
            cpr::VertexLayout().create(positions(), &mShader, &mVertices),
            cpr::Shader().create(corvane_test::kPositionVertex, corvane_test::kUniformColorPixel),
        };
        cpr::Render::setShader(&mShader);
        cpr::Render::setVertexLayout(&mLayout);
        cpr::Render::draw(3);
        cpr::Render::clear(cpr::CLEAR_COLOR);
        return made;
    }

    corvane_test::TempFolder mFolder;
    const std::string mStatm = mFolder.file("statm");
    corvane_test::AddressSpaceLimit mLimit{uint64_t(1) << 30};
    corvane_test::InstalledAddressSpace mInstalled{mStatm.c_str()};
    cpr::Shader mShader;
    cpr::Buffer mVertices;
    cpr::RenderBuffer mColor;
    cpr::VertexLayout mLayout;
};

// The GL calls by which the driver makes each thing, or draws or clears.
const char* const sDriverCalls[] = {"glGenBuffers",      "glGenTextures",  "glGenRenderbuffers", "glGenVertexArrays",
                                    "glCreateShader",    "glBufferData",   "glDrawArrays",       "glClear"};

} // namespace

// Once the driver said it ran out of memory, whichever call raised it and
// whoever read it, nothing that allocates in the driver reaches it: every
// creation, program build, draw and clear is refused before any GL call,
// with one line for them all, until a reading shows the driver's reserve
// free again, and more room than when it ran out. Then each is made again.
TEST_F(DriverGateGL, AfterTheDriverRanOutNothingReachesItUntilItsRoomIsBack)
{
    const struct
    {
        const char* name;
        DriverRefusal::Step step;
        // The GL calls that run the driver out are the test's own, which
        // read nothing they raised, or a buffer's creation.
        bool byTheTest;
        Strings logged;
    } ways[] = {
        {"a buffer's allocation", DriverRefusal::STEP_ALLOCATE, false, {DriverGate::sDriverOut}},
        {"a buffer's first bind", DriverRefusal::STEP_BIND, false, {DriverGate::sDriverOut}},
        {"a call that checks nothing", DriverRefusal::STEP_BIND, true,
         {"GL error 0x0505 raised earlier", DriverGate::sDriverOut}},
    };
    const std::vector<bool> none(6, false), all(6, true);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ErrorRecorder recorder;
        {
            // The driver runs out where little room is shown.
            leaveRoom(8 * sOneMiB);
            const DriverRefusal refusal(way.step, 0, DriverRefusal::sOutOfMemory, 1);
            if (way.byTheTest) {
                GLuint name = 0;
                glGenBuffers(1, &name);
                glBindBuffer(GL_ARRAY_BUFFER, name);
                glDeleteBuffers(1, &name);
            } else {
                EXPECT_FALSE(cpr::Buffer().create(smallBuffer()));
            }
            // The room the driver had is gone.
            leaveRoom(-sOneMiB);
            recorder.clear();
            GLCallRecorder calls;
            EXPECT_EQ(askForEach(), none);
            EXPECT_EQ(askForEach(), none) << "asked again";
            for (const char* call : sDriverCalls)
                EXPECT_EQ(calls.count(call), 0u) << call;
        }
        EXPECT_EQ(recorder.messages(), way.logged);
        leaveRoom(400 * sOneMiB);
        recorder.clear();
        GLCallRecorder calls;
        EXPECT_EQ(askForEach(), all) << "made once the room is back";
        for (const char* call : sDriverCalls)
            EXPECT_GE(calls.count(call), 1u) << call;
        EXPECT_TRUE(recorder.messages().empty());
    }
}

namespace {

// Bytes the limit leaves unmapped when the driver is run out: enough for
// the sanitiser's own bookkeeping once a buffer no longer fits.
constexpr uint64_t sLeftUnmapped = 28 * uint64_t(sOneMiB);

// Maps what is left under the limit but the given bytes, as growth that no
// check sees would, while it lives.
class TakenRoom
{
public:
    TakenRoom(uint64_t limit, uint64_t leave)
    {
        const uint64_t mapped = corvane_test::AddressSpaceLimit::mappedBytes();
        mBytes = limit > mapped + leave ? size_t(limit - mapped - leave) : 0;
        mTaken = mBytes ? mmap(nullptr, mBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                        : MAP_FAILED;
        EXPECT_NE(mTaken, MAP_FAILED);
    }
    ~TakenRoom()
    {
        if (mTaken != MAP_FAILED)
            munmap(mTaken, mBytes);
    }
    TakenRoom(const TakenRoom&) = delete;
    TakenRoom& operator=(const TakenRoom&) = delete;

private:
    size_t mBytes = 0;
    void* mTaken = MAP_FAILED;
};

using DriverGateProcess = DriverGateGL;

} // namespace

// Run in a process of its own by the test below, under a real limit, its
// allocator answering null as the C library's does when memory runs out.
// The check grants buffers on one reading of the room while growth it does
// not see takes that room, until the driver has no memory for a buffer and
// says so; then nothing more reaches the driver, whatever is asked, until
// the room is back.
TEST_F(DriverGateProcess, DISABLED_BuffersRunTheDriverOutUnderARealLimit)
{
    const uint64_t sizes[] = {5 * uint64_t(sOneMiB), 12 * uint64_t(sOneMiB), 3 * uint64_t(sOneMiB)};
    const std::vector<uint8_t> bytes(12 * sOneMiB, 0x5a);
    for (const uint64_t size : sizes) {
        SCOPED_TRACE(size);
        const corvane_test::AddressSpaceLimit limit(cpr::AddressSpace::sDriverReserve + 512 * uint64_t(sOneMiB));
        const corvane_test::InstalledAddressSpace installed(cpr::AddressSpace::sProcessMaps);
        ASSERT_TRUE(cpr::Buffer().create(smallBuffer())) << "the check reads the room";
        std::vector<cpr::Buffer> buffers(64);
        ErrorRecorder recorder;
        {
            const TakenRoom taken(limit.limit(), sLeftUnmapped);
            cpr::CreateFailure failure = cpr::CREATE_FAILURE_NONE;
            size_t made = 0;
            cpr::BufferDesc desc;
            desc.data = bytes.data();
            desc.size = uint32_t(size);
            while (made < buffers.size() && buffers[made].create(desc, &failure))
                ++made;
            EXPECT_LT(made, buffers.size());
            EXPECT_EQ(failure, cpr::CREATE_FAILURE_OUT_OF_MEMORY);
            EXPECT_TRUE(recorder.contains("out of memory, cannot allocate " + std::to_string(size) +
                                          " bytes for the buffer"));
            recorder.clear();
            EXPECT_EQ(askForEach(), std::vector<bool>(6, false));
            EXPECT_EQ(recorder.messages(), Strings{DriverGate::sDriverOut});
        }
        buffers.clear();
        recorder.clear();
        EXPECT_EQ(askForEach(), std::vector<bool>(6, true)) << "made once the room is back";
        EXPECT_TRUE(recorder.messages().empty());
    }
}

// Run in a process of its own by the test below, under a real limit, its
// allocator answering null as the C library's does when memory runs out.
// Small buffers are made until refused, the allocator's freed chunks
// serving none of them: the check refuses one, with its line, before the
// driver ever runs out. Under the sanitiser a request of up to 128 KiB is
// served from its own reserved region and never meets the limit, so each
// buffer holds 128 KiB, which the driver maps on its own.
TEST_F(DriverGateProcess, DISABLED_SmallBuffersRunOutInTheCheckBeforeTheDriver)
{
    // What the allocator holds freed after a model was read: many chunks,
    // and none that the driver's records fit (importing 200,000
    // one-triangle parts under 1 GiB, 37 MiB of them stayed freed while the
    // mapping grew through the driver's reserve).
    const struct
    {
        uint64_t room; // over the driver's reserve
        uint64_t freed;
    } cases[] = {
        {8 * uint64_t(sOneMiB), 37 * uint64_t(sOneMiB)},
        {40 * uint64_t(sOneMiB), 47 * uint64_t(sOneMiB)},
        {100 * uint64_t(sOneMiB), 300 * uint64_t(sOneMiB)},
    };
    const std::vector<uint8_t> bytes(128 << 10, 0x5a);
    cpr::BufferDesc desc;
    desc.data = bytes.data();
    desc.size = uint32_t(bytes.size());
    const std::string refusal = "out of memory, " + std::to_string(desc.size) + " bytes for the buffer would leave under " +
                                std::to_string(cpr::AddressSpace::sDriverReserve >> 20) + " MiB of address space";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + std::to_string(c.freed));
        const corvane_test::AddressSpaceLimit limit(cpr::AddressSpace::sDriverReserve + c.room);
        corvane_test::InstalledAddressSpace::holdFreed({{32, 1024, c.freed}});
        const corvane_test::InstalledAddressSpace installed(cpr::AddressSpace::sProcessMaps,
                                                            corvane_test::InstalledAddressSpace::freedHeap);
        // As after the driver's first step: its reserve is held.
        { const cpr::DriverWork step; }
        const uint64_t runOuts = DriverGate::runOuts("test");
        ErrorRecorder recorder;
        std::deque<cpr::Buffer> buffers;
        cpr::CreateFailure failure = cpr::CREATE_FAILURE_NONE;
        while (buffers.size() < 4000 && buffers.emplace_back().create(desc, &failure))
            ;
        EXPECT_LT(buffers.size(), 4000u);
        EXPECT_EQ(failure, cpr::CREATE_FAILURE_OUT_OF_MEMORY);
        EXPECT_EQ(recorder.messages(), Strings{refusal});
        EXPECT_EQ(DriverGate::runOuts("test"), runOuts);
        buffers.clear();
    }
    corvane_test::InstalledAddressSpace::holdFreed({});
}

namespace {

// Runs the process's tests named by filter in a program of its own:
// whatever the limit does to it, it ends by itself, its cases passed.
void passesInAProcessOfItsOwn(const char* filter)
{
    const corvane_test::TempFolder folder;
    const std::string log = folder.file("child.log");
    std::vector<std::string> environment;
    for (char** item = environ; *item; ++item) {
        if (std::strncmp(*item, "ASAN_OPTIONS=", 13) != 0)
            environment.emplace_back(*item);
    }
    environment.emplace_back("ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=0");
    corvane_test::ChildProcess child(
        {"/proc/self/exe", "--gtest_also_run_disabled_tests", std::string("--gtest_filter=") + filter}, environment,
        log);
    ASSERT_TRUE(child.started());
    const int status = child.wait();
    std::ifstream text(log);
    const std::string output((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace

TEST(DriverGateUnderALimit, ADriverRunOutOnBuffersIsAskedForNothingMoreAndNoSignalEndsTheProcess)
{
    passesInAProcessOfItsOwn("DriverGateProcess.DISABLED_BuffersRunTheDriverOutUnderARealLimit");
}

TEST(DriverGateUnderALimit, ManySmallBuffersAreRefusedByTheCheckBeforeTheDriverRunsOut)
{
    passesInAProcessOfItsOwn("DriverGateProcess.DISABLED_SmallBuffersRunOutInTheCheckBeforeTheDriver");
}
