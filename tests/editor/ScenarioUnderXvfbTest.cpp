#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/image/ImageLoader.h"
#include "editor/ScenarioExpectations.h"
#include "support/ChildProcess.h"
#include "support/FailurePicture.h"
#include "support/FakePrograms.h"
#include "support/GLTest.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"
#include "support/XDisplayDriver.h"

extern char** environ;

using corvane_test::ChildProcess;
using corvane_test::FakePrograms;
using corvane_test::ScenarioExpectations;
using corvane_test::XDisplayDriver;
using std::chrono::seconds;

namespace {

const std::string sTitle = "Veskarin Corvane 2.04";
const std::string sTitleBar = "  |  ";
constexpr int sWindowHeight = 800;
// A start under the sanitizers on a software rasteriser takes seconds; the
// in-process run of the whole scenario takes longer.
constexpr seconds sStartPatience(60);
constexpr seconds sEffectPatience(30);
constexpr seconds sInProcessPatience(150);
// How far a region read back from the screen may lie from the in-process
// one: the mean difference of a channel, and the share of pixels that may
// differ widely (a caret, a blinking highlight, the grain of the sky).
constexpr double sMeanTolerance = 2.0;
constexpr double sOutlierShare = 0.002;
constexpr int sOutlierDifference = 48;
// Variables of this process that the program must not see: the offscreen
// driver and the forced key window of the test programs, their per-user
// folder, and the record's folder.
const char* const sWithheld[] = {"SDL_VIDEODRIVER", "CORVANE_ALWAYS_KEY", "LP_NUM_THREADS", "HOME", "XDG_DATA_HOME",
                                 "ASAN_OPTIONS", ScenarioExpectations::sFolderVariable};

// This process's environment without the withheld variables, with the
// given ones added.
std::vector<std::string> environmentWith(const std::vector<std::string>& added)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        bool withheld = false;
        for (const char* name : sWithheld) {
            const size_t length = std::strlen(name);
            withheld = withheld || (std::strncmp(*variable, name, length) == 0 && (*variable)[length] == '=');
        }
        if (!withheld)
            variables.push_back(*variable);
    }
    variables.insert(variables.end(), added.begin(), added.end());
    return variables;
}

// The sanitizer options of the test run, without the leak check: the program
// is ended by its own quit or by the test, and its GL driver's memory is not
// ours to account for.
std::string sanitizerOptions()
{
    const char* given = std::getenv("ASAN_OPTIONS");
    std::string options;
    std::string item;
    for (const char* c = given ? given : "";; ++c) {
        if (*c && *c != ':') {
            item += *c;
            continue;
        }
        if (!item.empty() && item.rfind("detect_leaks=", 0) != 0)
            options += item + ":";
        item.clear();
        if (!*c)
            break;
    }
    return options + "detect_leaks=0";
}

// True when the two pictures of one region agree within the tolerance.
bool similar(const vesk::Image& seen, const vesk::Image& expected)
{
    if (seen.desc.width != expected.desc.width || seen.desc.height != expected.desc.height)
        return false;
    const uint64_t pixels = uint64_t(seen.desc.width) * seen.desc.height;
    uint64_t total = 0;
    uint64_t outliers = 0;
    for (uint64_t i = 0; i < pixels; ++i) {
        int widest = 0;
        for (int c = 0; c < 3; ++c) {
            const int difference = std::abs(int(seen.planes[0].data[4 * i + c]) - int(expected.planes[0].data[4 * i + c]));
            total += uint64_t(difference);
            widest = std::max(widest, difference);
        }
        outliers += widest > sOutlierDifference ? 1 : 0;
    }
    return double(total) / double(3 * pixels) <= sMeanTolerance && double(outliers) <= sOutlierShare * double(pixels);
}

// The real program, started on a scene as a user starts it and driven
// through its window on the virtual X server, held to what the same
// scenario looked like in process.
class ScenarioUnderXvfb : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the ctest entry runs it under xvfb-run)";
        GLTest::SetUp();
        vesk::FileQuery::createFolder(mData.file("Veskarin Corvane").c_str());
        corvane_test::writeWholeFile(mData.file("Veskarin Corvane/prefs.txt"),
                                     "updateCheck 0\r\noutputDirectory " + mOutput.path() + "\r\n");
    }

    void TearDown() override
    {
        if (HasFailure()) {
            std::printf("the program's log:\n%s\n", corvane_test::readWholeFile(mLog.file("corvane.log")).c_str());
            corvane_test::writeFailurePicture(mLastSeen);
        }
        // Ended by its process id when it is still running.
        mProgram.reset();
        GLTest::TearDown();
    }

    // Runs the scenario in process as a child and reads what it kept.
    bool recordExpectations()
    {
        const std::string log = mLog.file("in-process.log");
        ChildProcess run({std::string(CORVANE_BINARY_DIR) + "/tests/tests_editor", "--gtest_filter=ScenarioInProcess.*"},
                         environmentWith({std::string(ScenarioExpectations::sFolderVariable) + "=" + mRecord.path()}),
                         log);
        const int status = run.wait(sInProcessPatience);
        EXPECT_EQ(status, 0) << corvane_test::readWholeFile(log);
        return mExpected.load(mRecord.path());
    }

    // Starts the program on the scene from the project's folder, its output
    // appended to the log, and takes its window once it shows the title.
    bool startProgram(const std::string& scene)
    {
        const std::vector<std::string> environment =
            environmentWith({"HOME=" + mHome.path(), "XDG_DATA_HOME=" + mData.path(), "ASAN_OPTIONS=" + sanitizerOptions()});
        {
            corvane_test::WorkingFolder root(CORVANE_SOURCE_DIR);
            mProgram = std::make_unique<ChildProcess>(
                std::vector<std::string>{std::string(CORVANE_BINARY_DIR) + "/corvane", scene}, environment,
                mLog.file("corvane.log"));
        }
        const std::string title = sTitle + sTitleBar + std::filesystem::path(scene).filename().string();
        return mProgram->started() && mWindow.find(title, sStartPatience) && mWindow.focus();
    }

    // Waits until the step's region on the screen looks as it did in
    // process.
    bool waitForRegion(int step)
    {
        const ScenarioExpectations::Step& expected = mExpected.mSteps[step - 1];
        if (!expected.picture)
            return true;
        return XDisplayDriver::waitUntil(
            [&] {
                const vesk::SmartReference<vesk::Image> window = mWindow.capture(mLog.file("window.xwd"));
                if (!window)
                    return false;
                mSeen.keepRegion(step, expected.region, *window);
                mLastSeen = mSeen.mSteps[step - 1].picture;
                return similar(*mLastSeen, *expected.picture);
            },
            sEffectPatience);
    }

    bool waitForTitle(const std::string& title)
    {
        return XDisplayDriver::waitUntil([&] { return mWindow.title() == title; }, sEffectPatience);
    }

    // A shortcut as a user presses it: the modifiers go down one by one,
    // then the key; nothing goes up before the effect shows.
    bool shortcut(const std::vector<std::string>& modifiers, const std::string& key, const std::function<bool()>& effect)
    {
        bool sent = true;
        for (const std::string& modifier : modifiers)
            sent = sent && mWindow.keyDown(modifier);
        sent = sent && mWindow.keyDown(key);
        const bool shown = sent && effect();
        sent = mWindow.keyUp(key) && sent;
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
            sent = mWindow.keyUp(*modifier) && sent;
        return sent && shown;
    }

    corvane_test::TempFolder mHome;
    corvane_test::TempFolder mData;
    corvane_test::TempFolder mOutput;
    corvane_test::TempFolder mWork;
    corvane_test::TempFolder mRecord;
    corvane_test::TempFolder mLog;
    XDisplayDriver mWindow{sWindowHeight};
    std::unique_ptr<ChildProcess> mProgram;
    ScenarioExpectations mExpected;
    // The regions read back from the screen, cut as the in-process ones.
    ScenarioExpectations mSeen;
    vesk::SmartReference<vesk::Image> mLastSeen;
};

TEST_F(ScenarioUnderXvfb, OneUsersSessionFromStartToCapture)
{
    ASSERT_TRUE(recordExpectations());
    const std::string start = mWork.file("start.cvscene");
    ASSERT_TRUE(ScenarioExpectations::writeStartScene(start));
    FakePrograms programs(FakePrograms::PATH_FIRST);
    programs.addQueuedRecorder("zenity", {ScenarioExpectations::modelPath() + "\n",
                                          ScenarioExpectations::materialPath() + "\n", mWork.file("work.cvscene") + "\n"});

    // 1. Started on the scene, the window names it.
    ASSERT_TRUE(startProgram(start));
    ASSERT_TRUE(waitForRegion(1));

    // 2. Open the model: Ctrl+B, the panel answers the box.
    ASSERT_TRUE(shortcut({"ctrl"}, "b", [&] { return waitForRegion(2); }));
    EXPECT_EQ(programs.runs("zenity").size(), 1u);
}

} // namespace
