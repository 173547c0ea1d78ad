// The cases of a suite run in one process. What a case leaves behind in the
// per-user folder or in the render device's targets must not reach the next
// case: it starts as it would in a process of its own. The cases below run
// in the order written, as ctest runs them, and the second reads what the
// first left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "support/DeviceObjects.h"
#include "support/GLTest.h"
#include "support/GLTestEnvironment.h"

namespace {

using corvane_test::GLTestEnvironment;

struct Leftovers
{
    std::string userFolder;
    std::string userFile;
    cpr::RenderBuffer color;
    cpr::FrameBuffer target;
};

// Kept past the first case on purpose: its frame buffer stays alive and bound.
Leftovers& leftovers()
{
    static Leftovers* sLeftovers = new Leftovers();
    return *sLeftovers;
}

const cpr::Rect sOdd = {3, 5, 7, 9};

class CasesSharingAProcess : public corvane_test::GLTest
{
};

TEST_F(CasesSharingAProcess, TheFirstLeavesAFileATargetAndRectanglesBehind)
{
    Leftovers& left = leftovers();
    left.userFolder = std::getenv("XDG_DATA_HOME");
    left.userFile = left.userFolder + "/left-behind.txt";
    std::ofstream(left.userFile) << "from the first case";
    ASSERT_TRUE(std::filesystem::exists(left.userFile));

    corvane_test::makeRenderBuffer(left.color, 16, 16);
    ASSERT_TRUE(left.target.create(corvane_test::frameBufferDesc({{0, &left.color}})));
    cpr::Render::setFrameBuffer(&left.target);
    cpr::Render::setViewRect(sOdd);
    cpr::Render::setScissorRect(sOdd);
    ASSERT_EQ(cpr::Render::getFrameBuffer(), &left.target);
}

TEST_F(CasesSharingAProcess, TheNextStartsWithAFreshUserFolderAndTheDisplay)
{
    const Leftovers& left = leftovers();
    ASSERT_FALSE(left.userFolder.empty()) << "runs after the first case, in its process";
    const std::string folder = std::getenv("XDG_DATA_HOME");
    EXPECT_NE(folder, left.userFolder);
    EXPECT_FALSE(std::filesystem::exists(left.userFile)) << "the first case's folder went with it";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    EXPECT_EQ(cpr::Render::getFrameBuffer(), nullptr);
    const cpr::Rect display = cpr::Render::getFrameBufferRect();
    EXPECT_EQ(display.width, GLTestEnvironment::sWidth);
    EXPECT_EQ(display.height, GLTestEnvironment::sHeight);
    EXPECT_NE(cpr::Render::getViewRect(), sOdd);
    EXPECT_NE(cpr::Render::getScissorRect(), sOdd);
}

} // namespace
