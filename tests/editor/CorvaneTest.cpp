/*
 * Tests the Corvane editor object. boot creates the user folder and log and picks a scene from the
 * arguments; init starts the app clock and prepares the shader cache for the window's device;
 * update ticks the clock; draw clears the window and sets a window-sized projection. FakeWindow
 * supplies a fixed size and ignores everything else, and stubTime, fed from sNow, replaces the
 * clock's time source. The boot tests read the folder under XDG_DATA_HOME.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/editor/Corvane.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/shell/GraphicsWindow.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/resource/ShaderCompilerCache.h"
#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "support/GLTest.h"
#include "support/GLTestEnvironment.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

using corvane_test::GLTestEnvironment;
using vesk::Corvane;

namespace {

// A window of a given size that does nothing else.
class FakeWindow final : public vesk::GraphicsWindow
{
public:
    FakeWindow(int width, int height) : mWidth(width), mHeight(height) {}

    int getPositionX() override { return 0; }
    int getPositionY() override { return 0; }
    int getWidth() override { return mWidth; }
    int getHeight() override { return mHeight; }
    int getPointToPixelMultiplier() override { return 1; }
    void setTitle(const char*) override {}
    void minimize() override {}
    void maximize(bool) override {}
    void restore(bool) override {}
    bool newlyFocused() override { return false; }
    // Keeps only the new size, so later getWidth and getHeight report it. Position and the flag
    // are ignored.
    void setDimensions(int, int, int width, int height, bool) override
    {
        mWidth = width;
        mHeight = height;
    }
    void setVsync(bool) override {}
    vesk::ProgressWindow* createProgressWindow(const char*) override { return nullptr; }
    // This identifier names the shader cache folder, which the init test expects as
    // cache/OpenGL_r0.
    const char* getDeviceIdentifier() override { return "OpenGL"; }

private:
    int mWidth;
    int mHeight;
};

// Reads a whole file into a string. A file that cannot be opened gives an empty string.
std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// True for any path that stat can reach, whether folder or file.
bool exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// Holds the time stubTime hands to AppClock. Tests set it before each call that reads the clock.
double sNow = 0.0;
double stubTime()
{
    return sNow;
}

} // namespace

TEST(Corvane, BootMakesTheUserFolderAndLogsThere)
{
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/Veskarin Corvane";
    char program[] = "corvane";
    char* arguments[] = {program, nullptr};
    Corvane corvane;
    corvane.boot(1, arguments);
    EXPECT_TRUE(exists(folder));
    // The log must hold exactly the banner line, so boot writes nothing else to it.
    EXPECT_EQ(fileText(folder + "/log.txt"), "Veskarin Corvane 2.04 (build 2041)\n");
    EXPECT_EQ(corvane.getSceneToLoad(), "");
}

TEST(Corvane, WithoutAUserFolderItLogsToStandardOutputOnly)
{
    // With neither variable set there is no user folder. Comparing /log.txt before and after shows
    // the log did not fall back to the root.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    const bool rootLogBefore = exists("/log.txt");
    corvane_test::LogRecorder recorder;
    char program[] = "corvane";
    char* arguments[] = {program, nullptr};
    Corvane corvane;
    corvane.boot(1, arguments);
    EXPECT_TRUE(recorder.contains("Veskarin Corvane 2.04 (build 2041)"));
    EXPECT_EQ(exists("/log.txt"), rootLogBefore);
}

TEST(Corvane, BootRemembersTheFirstSceneArgument)
{
    struct SceneCase {
        std::vector<std::string> arguments;
        std::string scene;
    };
    // The scene is the first argument, program path included, that ends in .cvscene in any letter
    // case. Backslashes become slashes, an extension followed by more text does not count, and a
    // bare .cvscene does.
    const SceneCase cases[] = {
        {{"corvane"}, ""},
        {{"corvane", "notes.txt", "lamp.obj"}, ""},
        {{"corvane", "a.cvscene", "b.cvscene"}, "a.cvscene"},
        {{"corvane", "-v", "C:\\scenes\\Desk.CVSCENE"}, "C:/scenes/Desk.CVSCENE"},
        {{"/opt/odd.cvscene", "b.cvscene"}, "/opt/odd.cvscene"}, // the program path counts too
        {{"corvane", "scene.cvscene.bak", ".cvscene"}, ".cvscene"},
    };
    for (const SceneCase& entry : cases) {
        std::vector<char*> arguments;
        // boot takes mutable char pointers, so each argument is copied and the copies stay alive
        // through the call.
        std::vector<std::string> copies = entry.arguments;
        for (std::string& argument : copies)
            arguments.push_back(argument.data());
        Corvane corvane;
        corvane.boot(static_cast<int>(arguments.size()), arguments.data());
        EXPECT_EQ(corvane.getSceneToLoad(), entry.scene);
    }
}

TEST(Corvane, InitStartsTheClockAndUpdateTicksItUnclamped)
{
    vesk::AppClock::setTimeSource(stubTime);
    FakeWindow window(640, 480);
    Corvane corvane;
    sNow = 100.0;
    corvane.init(window);
    // init reads 100 as the start time, so the first step is 0.
    EXPECT_FLOAT_EQ(vesk::AppClock::Step, 0.0f);
    vesk::Input input;
    sNow = 103.0;
    // A frame of three seconds is not clamped.
    corvane.update(window, input);
    EXPECT_DOUBLE_EQ(vesk::AppClock::Current, 103.0);
    // The step is the difference 103 - 100.
    EXPECT_FLOAT_EQ(vesk::AppClock::Step, 3.0f);
    vesk::AppClock::setTimeSource(nullptr);
}

TEST(Corvane, InitListsTheShaderCacheOfTheWindowsDevice)
{
    const std::string cache = std::string(std::getenv("XDG_DATA_HOME")) + "/Veskarin Corvane/cache/OpenGL_r0";
    char program[] = "corvane";
    char* arguments[] = {program, nullptr};
    FakeWindow window(640, 480);
    Corvane corvane;
    corvane.boot(1, arguments);
    corvane.init(window);
    // The cache sits under cache in the user folder, named after the window's device identifier
    // with an _r0 suffix.
    EXPECT_EQ(vesk::ShaderCompilerCache::getCacheDirectory(), cache);
    EXPECT_TRUE(exists(cache));
    vesk::ShaderCompilerCache::buildListing(nullptr);
}

class CorvaneDraw : public corvane_test::GLTest
{
protected:
    // The display's colour at its centre, as 8-bit RGBA.
    static uint32_t centre()
    {
        uint8_t pixel[4] = {};
        cpr::Render::copyFrameBufferToMemory(
            pixel, {GLTestEnvironment::sWidth / 2, GLTestEnvironment::sHeight / 2, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
        // Packs R into the top byte down to A at the bottom, so 0 means transparent black.
        return uint32_t(pixel[0]) << 24 | uint32_t(pixel[1]) << 16 | uint32_t(pixel[2]) << 8 | pixel[3];
    }
};

TEST_F(CorvaneDraw, DrawClearsTheWindowToTransparentBlack)
{
    cpr::Render::setClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    cpr::Render::clear(cpr::CLEAR_COLOR);
    // The red clear must show before the test checks whether draw replaces it.
    ASSERT_NE(centre(), 0u);
    Corvane corvane;
    // A window with no area draws nothing.
    FakeWindow empty(0, 96);
    // A width of 0 gives no area, so the red stays.
    corvane.draw(empty);
    EXPECT_NE(centre(), 0u);

    FakeWindow window(GLTestEnvironment::sWidth, GLTestEnvironment::sHeight);
    corvane.draw(window);
    EXPECT_EQ(centre(), 0u);
    // Points map to the window: (0, 0) bottom-left, (width, height) top-right;
    // the model stack is left active with an identity top.
    const float* projection = cpr::Mat::getProjection();
    // With scale 2 / width and translation -1, x = width maps to 2 - 1 = 1 and x = 0 maps to -1. y
    // works the same way with height.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / GLTestEnvironment::sWidth);
    EXPECT_FLOAT_EQ(projection[5], 2.0f / GLTestEnvironment::sHeight);
    EXPECT_FLOAT_EQ(projection[12], -1.0f);
    EXPECT_FLOAT_EQ(projection[13], -1.0f);
    EXPECT_EQ(cpr::Mat::getMode(), cpr::Mat::MODE_MODEL);
    EXPECT_FLOAT_EQ(cpr::Mat::getModel()[0], 1.0f);
    EXPECT_FLOAT_EQ(cpr::Mat::getModel()[12], 0.0f);
}
