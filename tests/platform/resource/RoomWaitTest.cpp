// The rule for what the device refused for memory (RoomWait), as a texture
// read from a file (TextureFile) follows it: how often its file is read
// again, and when it is made.
#include "corvane/platform/resource/RoomWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/platform/resource/TextureFile.h"
#include "cpr/src/AddressSpace.h"
#include "support/DeviceRoom.h"
#include "support/DriverRefusal.h"
#include "support/GLTest.h"
#include "support/InstalledAddressSpace.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

using corvane_test::DriverRefusal;
using corvane_test::InstalledAddressSpace;
using corvane_test::LogRecorder;
using vesk::TextureFile;

namespace {

constexpr int64_t sWaitMiB = int64_t(1) << 20;

// An image in a file of its own, and the room the address-space check
// reads, as the test leaves it.
class RoomWaitGL : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        mRoom.emplace(0);
        const vesk::SmartReference<vesk::Image> image =
            vesk::Image::create(vesk::ImageDesc(8, 8, cpr::PIXEL_FORMAT_BGRA8));
        ASSERT_TRUE(image && vesk::ImageLoader::writeFile(image, mImage.c_str()));
    }

    void TearDown() override
    {
        vesk::Resource::remove(vesk::Resource::get(mImage.c_str()));
        mRoom.reset();
        GLTest::TearDown();
    }

    long reads(const LogRecorder& log) const
    {
        return long(std::count(log.lines().begin(), log.lines().end(), "opening image " + mImage));
    }

    corvane_test::TempFolder mFolder;
    const std::string mImage = mFolder.file("icon.tga");
    std::optional<corvane_test::DeviceRoom> mRoom;
};

} // namespace

// A texture the device refused for memory, by its own check or by the
// driver, is not read again while memory stays short, however often it is
// asked for; room freed (unmapped, or left freed with the allocator) is
// seen at the next frame, where the file is read once and the texture made.
TEST_F(RoomWaitGL, ATextureRefusedForMemoryIsReadAgainOnlyOnceAFrameHasRoomForIt)
{
    const struct
    {
        const char* name;
        int64_t room;
        bool byTheDriver;
    } ways[] = {{"refused by the check", -1, false}, {"refused by the driver", 8 * sWaitMiB, true}};
    const struct
    {
        const char* name;
        int64_t room;
        std::vector<cpr::FreedHeap::Chunks> freed;
    } freeings[] = {
        {"room unmapped", 400 * sWaitMiB, {}},
        {"room freed with the allocator", 0, {{sWaitMiB, 64 * sWaitMiB, 300 * sWaitMiB}}},
    };
    for (const auto& way : ways) {
        for (const auto& freeing : freeings) {
            SCOPED_TRACE(std::string(way.name) + ", " + freeing.name);
            vesk::Resource::remove(vesk::Resource::get(mImage.c_str()));
            InstalledAddressSpace::holdFreed({});
            mRoom->leave(way.room);
            cpr::AddressSpace::get().refresh();
            std::optional<TextureFile> file;
            {
                std::optional<DriverRefusal> refusal;
                if (way.byTheDriver)
                    refusal.emplace(DriverRefusal::STEP_TEXTURE);
                file.emplace(mImage.c_str(), cpr::TextureDesc());
            }
            EXPECT_FALSE(file->get());
            const LogRecorder log;
            for (int frame = 0; frame < 3; ++frame) {
                vesk::AppClock::tick(-1.0f);
                EXPECT_FALSE(file->get());
                EXPECT_FALSE(file->get());
            }
            // Room freed within a frame whose room was read is seen at the
            // next.
            vesk::AppClock::tick(-1.0f);
            EXPECT_FALSE(file->get());
            mRoom->leave(freeing.room);
            InstalledAddressSpace::holdFreed(freeing.freed);
            EXPECT_FALSE(file->get());
            EXPECT_EQ(reads(log), 0) << "read again while memory is short";
            vesk::AppClock::tick(-1.0f);
            EXPECT_TRUE(file->get());
            vesk::AppClock::tick(-1.0f);
            EXPECT_TRUE(file->get());
            EXPECT_EQ(reads(log), 1);
        }
    }
}

// A file that does not read is read once, whatever the room.
TEST_F(RoomWaitGL, AFileThatDoesNotReadIsNotReadAgain)
{
    mRoom->leave(400 * sWaitMiB);
    const std::string missing = mFolder.file("missing.tga");
    const LogRecorder log;
    const TextureFile file(missing.c_str(), cpr::TextureDesc());
    for (int frame = 0; frame < 3; ++frame) {
        vesk::AppClock::tick(-1.0f);
        EXPECT_FALSE(file.get());
    }
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "cannot open image " + missing), 1);
}
