#include <gtest/gtest.h>

#include <SDL_video.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/editor/app/Editor.h"
#include "editor/ScenarioExpectations.h"
#include "support/ChildProcess.h"
#include "support/EditorHarness.h"
#include "support/FailurePicture.h"
#include "support/FakePrograms.h"
#include "support/GLTest.h"
#include "support/GLTestEnvironment.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"
#include "support/XDisplayDriver.h"
#include "toolsupport/EditorRunner.h"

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
// A start under the sanitizers on a software rasteriser takes seconds, and a
// machine busy with other work makes every step ten times as slow: the
// in-process run of the whole scenario takes a minute alone and over seven
// beside a full test run. The limits only end a run whose effect never
// comes, so they are far beyond what any of that takes.
constexpr seconds sStartPatience(300);
constexpr seconds sEffectPatience(300);
constexpr seconds sInProcessPatience(2400);
// Frames the program presents after an input before the next one is sent:
// the first may have begun before the input arrived, the second began after
// the first was presented and so read it; the third is to spare. Each input
// is taken in by a frame of its own, as the in-process run gives it one.
constexpr int sFramesToTakeIn = 3;
// The outline opens its rename box a tenth of a second after the click on
// the name; the program presents at most sixty frames a second, so the box
// is open after these.
constexpr int sFramesToOpenRename = 10;
// How far the capture's channel means may lie from the in-process ones.
constexpr double sCaptureMeanTolerance = 3.0;
// What the log must not hold: a device error, a missing skin, a sanitizer's
// report.
const char* const sLogFaults[] = {"CPR ERROR", "cannot load GUI skin", "Sanitizer", "runtime error"};
// Variables of this process that the program must not see: the offscreen
// driver and the forced key window of the test programs, their per-user
// folder and their sanitizer options (the program gets its own).
const std::vector<std::string> sTestProgramOnly = {"SDL_VIDEODRIVER", "CORVANE_ALWAYS_KEY", "LP_NUM_THREADS", "HOME",
                                                   "XDG_DATA_HOME", "ASAN_OPTIONS"};

// This process's environment without the withheld variables and those
// added ("NAME=value"), with the added ones.
std::vector<std::string> environmentWith(const std::vector<std::string>& added,
                                         const std::vector<std::string>& withheld = {})
{
    std::vector<std::string> names = withheld;
    for (const std::string& variable : added)
        names.push_back(variable.substr(0, variable.find('=')));
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        bool dropped = false;
        for (const std::string& name : names)
            dropped = dropped || (std::strncmp(*variable, name.c_str(), name.size()) == 0 && (*variable)[name.size()] == '=');
        if (!dropped)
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

// A saved scene read in this process; null when it does not read.
vesk::SmartReference<vesk::Scene> readSavedScene(const std::string& path)
{
    vesk::FileStream file(path.c_str());
    vesk::Serializer in(file);
    vesk::SmartReference<vesk::Scene> scene = new vesk::Scene();
    return scene->read(in) ? scene : nullptr;
}

// A path the scene stores, as an absolute one for the program that ran in
// the folder.
std::string absolutePath(const std::string& path, const std::string& folder)
{
    return std::filesystem::weakly_canonical(std::filesystem::path(folder) / path).string();
}

// A dump line with every quoted path in it made absolute (names hold no
// quote; paths hold a slash).
std::string absolutePaths(const std::string& line, const std::string& folder)
{
    std::string out;
    size_t from = 0;
    for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', from)) {
        const size_t close = line.find('"', open + 1);
        if (close == std::string::npos)
            break;
        const std::string quoted = line.substr(open + 1, close - open - 1);
        const bool path = quoted.find('/') != std::string::npos;
        out += line.substr(from, open + 1 - from) + (path ? absolutePath(quoted, folder) : quoted) + '"';
        from = close + 1;
    }
    return out + line.substr(from);
}

// The scene dump tool's lines for a scene that a program saved while
// running in the folder, every quoted path in them made absolute.
std::vector<std::string> dumpLines(const std::string& scene, const std::string& folder)
{
    ChildProcess dump({std::string(CORVANE_BINARY_DIR) + "/tools/scenedump", scene});
    std::vector<std::string> lines;
    for (std::string line = dump.readLine(sEffectPatience); !line.empty(); line = dump.readLine(sEffectPatience))
        lines.push_back(absolutePaths(line, folder));
    EXPECT_EQ(dump.wait(sEffectPatience), 0) << scene;
    EXPECT_FALSE(lines.empty()) << scene;
    return lines;
}

// The mean of each colour channel, blue, green, red.
std::array<double, 3> channelMeans(const vesk::Image& picture)
{
    std::array<double, 3> sums = {0.0, 0.0, 0.0};
    const uint64_t pixels = uint64_t(picture.desc.width) * picture.desc.height;
    for (uint64_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c)
            sums[c] += picture.planes[0].data[4 * i + c];
    }
    for (double& sum : sums)
        sum /= double(pixels);
    return sums;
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
        ASSERT_TRUE(vesk::EditorRunner::preparePreferences(mData.path(), mOutput.path()));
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
        EXPECT_EQ(status, 0) << "the in-process run " << run.ending() << ":\n" << corvane_test::readWholeFile(log);
        return mExpected.load(mRecord.path());
    }

    // Starts the program on the scene from the folder (the project's
    // unless given), with the variables added ("NAME=value"), its output
    // appended to the log, and takes its window once it shows the title.
    bool startProgram(const std::string& scene, const std::vector<std::string>& added = {},
                      const std::string& folder = CORVANE_SOURCE_DIR)
    {
        std::vector<std::string> variables = {"HOME=" + mHome.path(), "XDG_DATA_HOME=" + mData.path(),
                                              "ASAN_OPTIONS=" + sanitizerOptions()};
        variables.insert(variables.end(), added.begin(), added.end());
        const std::vector<std::string> environment = environmentWith(variables, sTestProgramOnly);
        {
            corvane_test::WorkingFolder start(folder);
            mProgram = std::make_unique<ChildProcess>(
                std::vector<std::string>{std::string(CORVANE_BINARY_DIR) + "/corvane", scene}, environment,
                mLog.file("corvane.log"));
        }
        // A window that presents frames is the key window: it takes keys.
        const std::string title = sTitle + sTitleBar + std::filesystem::path(scene).filename().string();
        return mProgram->started() && mWindow.find(title, *mProgram, sStartPatience) && mWindow.focus() && takenIn();
    }

    // Waits until the program has read all input sent so far and drawn a
    // frame after it.
    bool takenIn()
    {
        const bool taken = mWindow.waitForFrames(sFramesToTakeIn, sEffectPatience);
        EXPECT_TRUE(taken) << "the program presented no frames";
        return taken;
    }

    // Waits until the region on the screen looks as it did in process.
    bool waitUntilShown(const ScenarioExpectations::Look& expected, const std::string& what)
    {
        if (!expected.picture)
            return true;
        ScenarioExpectations::Difference last;
        const bool met = mWindow.waitForProgram(
            [&] {
                const vesk::SmartReference<vesk::Image> window = look();
                if (!window)
                    return false;
                mLastSeen = ScenarioExpectations::cut(*window, expected.region);
                last = ScenarioExpectations::difference(*mLastSeen, *expected.picture);
                return last.alike();
            },
            sEffectPatience);
        EXPECT_TRUE(met) << what << ": the region stayed apart from the in-process one (mean difference " << last.mean
                         << ", pixels far apart " << last.outliers << ")";
        return met;
    }

    bool waitForRegion(int step) { return waitUntilShown(mExpected.mSteps[step - 1].look, "step " + std::to_string(step)); }

    // An action's named look; false when the in-process run kept none.
    bool waitForLook(const std::string& name)
    {
        const auto kept = mExpected.mLooks.find(name);
        EXPECT_NE(kept, mExpected.mLooks.end()) << "the in-process run kept no look " << name;
        return kept != mExpected.mLooks.end() && waitUntilShown(kept->second, name);
    }

    // The whole window now (kept as the last picture seen); empty when it
    // cannot be read.
    vesk::SmartReference<vesk::Image> look()
    {
        const vesk::SmartReference<vesk::Image> window = mWindow.capture(mLog.file("window.xwd"));
        if (window)
            mLastSeen = window;
        return window;
    }

    // A left click at a named point of the in-process run, each input taken
    // in by a frame of its own: the pointer moves there, the button goes down
    // and comes up. Then the click's effect is awaited, which may show at the
    // press already or only after the release.
    bool click(const char* name, const std::function<bool()>& effect)
    {
        const auto point = mExpected.mPoints.find(name);
        if (point == mExpected.mPoints.end()) {
            ADD_FAILURE() << "the in-process run kept no point " << name;
            return false;
        }
        const bool clicked = mWindow.moveTo({point->second.x, point->second.y}) && takenIn() && mWindow.buttonDown(1) &&
            takenIn() && mWindow.buttonUp(1) && takenIn();
        return clicked && effect();
    }

    // The title the in-process run showed after the step, when it kept one.
    void expectTitle(int step)
    {
        const std::string& expected = mExpected.mSteps[step - 1].title;
        if (!expected.empty()) {
            EXPECT_TRUE(waitForTitle(expected)) << "step " << step << ": " << mWindow.title();
        }
    }

    // Waits until the program has ended without a fault and its window is
    // gone, so that the next start's window is not taken for it.
    bool quitShown()
    {
        const bool quit = mProgram->wait(sEffectPatience) == 0;
        EXPECT_TRUE(quit) << "the program " << mProgram->ending();
        return quit && XDisplayDriver::waitUntil([&] { return mWindow.title().empty(); }, sEffectPatience);
    }

    bool waitForTitle(const std::string& title)
    {
        return mWindow.waitForProgram([&] { return mWindow.title() == title; }, sEffectPatience);
    }

    // Saves the scene with Ctrl+S and reads its camera's name back; empty
    // when it was not saved.
    std::string savedCameraName(const std::string& scene)
    {
        const auto before = std::filesystem::last_write_time(scene);
        const bool saved = shortcut({"ctrl"}, "s", [&] {
            return mWindow.waitForProgram([&] { return std::filesystem::last_write_time(scene) != before; },
                                          sEffectPatience);
        });
        const vesk::SmartReference<vesk::Scene> read = saved ? readSavedScene(scene) : nullptr;
        return read ? read->mMainCamera->mName : "";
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
    expectTitle(1);

    // 2. Open the model: Ctrl+B, the panel answers the box.
    ASSERT_TRUE(shortcut({"ctrl"}, "b", [&] { return waitForRegion(2); }));
    EXPECT_EQ(programs.runs("zenity").size(), 1u);
    expectTitle(2);

    // 3. Import the paint from the material window's list, pick its swatch,
    // apply it: the box turns red.
    ASSERT_TRUE(click("materialList", [&] { return waitForLook("materialList"); }));
    ASSERT_TRUE(click("materialImport", [&] {
        return mWindow.waitForProgram([&] { return programs.runs("zenity").size() == 2; }, sEffectPatience) &&
            waitForLook("materialImport");
    }));
    ASSERT_TRUE(click("swatch", [&] { return waitForLook("swatch"); }));
    ASSERT_TRUE(click("apply", [&] { return waitForRegion(3); }));
    expectTitle(3);

    // 4. Change the sky: Ctrl+J, a tile, "Done": the backdrop changes.
    ASSERT_TRUE(shortcut({"ctrl"}, "j", [&] { return waitForLook("skyBrowser"); }));
    ASSERT_TRUE(click("skyTile", [&] { return waitForLook("skyTile"); }));
    ASSERT_TRUE(click("skyDone", [&] { return waitForLook("skyDone") && waitForRegion(4); }));
    expectTitle(4);

    // 5. Drag the gizmo's X arrow 80 points right in moves of 10, each taken
    // in by a frame of its own.
    const auto arrow = mExpected.mPoints.find("gizmo");
    ASSERT_NE(arrow, mExpected.mPoints.end());
    ASSERT_TRUE(mWindow.moveTo({arrow->second.x, arrow->second.y}) && takenIn());
    ASSERT_TRUE(mWindow.buttonDown(1) && takenIn());
    for (int moved = 10; moved <= 80; moved += 10)
        ASSERT_TRUE(mWindow.moveTo({arrow->second.x + moved, arrow->second.y}) && takenIn()) << moved;
    ASSERT_TRUE(mWindow.buttonUp(1) && takenIn());
    ASSERT_TRUE(waitForRegion(5));
    expectTitle(5);

    // 6. Undo: the box is back where step 4 left it.
    ASSERT_TRUE(shortcut({"ctrl"}, "z", [&] { return waitForRegion(6); }));
    expectTitle(6);

    // 7. Save as "work.cvscene", the shortcut sent as one tap: the file and
    // the title follow.
    const std::string work = mWork.file("work.cvscene");
    ASSERT_TRUE(mWindow.tap("shift+ctrl+s"));
    ASSERT_TRUE(waitForTitle(sTitle + sTitleBar + "work.cvscene"));
    EXPECT_TRUE(vesk::FileQuery::exists(work.c_str()));
    EXPECT_EQ(programs.runs("zenity").size(), 3u);
    ASSERT_TRUE(waitForRegion(7));
    expectTitle(7);

    // 8. Quit, asked nothing, and start again on the saved scene.
    ASSERT_TRUE(shortcut({"ctrl"}, "q", [&] { return quitShown(); }));
    ASSERT_TRUE(startProgram(work));
    ASSERT_TRUE(waitForRegion(8));
    expectTitle(8);

    // 9. Capture: the picture appears in the output folder.
    const std::string capture = mOutput.file(ScenarioExpectations::sCaptureFile);
    ASSERT_TRUE(shortcut({}, "F11", [&] {
        return mWindow.waitForProgram([&] { return vesk::FileQuery::exists(capture.c_str()); }, sEffectPatience);
    }));
    ASSERT_TRUE(waitForRegion(9));
    expectTitle(9);
    ASSERT_TRUE(shortcut({"ctrl"}, "q", [&] { return quitShown(); }));

    // The saved scene, read back here: the box's paint is the fixture's, the
    // sky and the group's place are the in-process run's, the capture
    // settings are the start scene's.
    const vesk::SmartReference<vesk::Scene> saved = readSavedScene(work);
    ASSERT_TRUE(saved);
    const auto* box = dynamic_cast<const vesk::MeshSceneObject*>(saved->findObjectByName("Box").get());
    ASSERT_TRUE(box);
    const char* paint = vesk::Resource::findKey(box->getMaterial().get());
    EXPECT_STREQ(paint, "Paint");
    const vesk::SmartReference<vesk::MaterialResource> fixture = vesk::MaterialResource::create(
        "the fixture's paint", corvane_test::readWholeFile(ScenarioExpectations::materialPath()).c_str());
    ASSERT_TRUE(fixture);
    EXPECT_EQ(box->getMaterial()->toString(), fixture->toString());
    const vesk::SmartReference<vesk::Scene> inProcess = readSavedScene(mExpected.mScenePath);
    ASSERT_TRUE(inProcess);
    const char* sky = vesk::Resource::findKey(saved->mSky->mSkyBox.get());
    const char* expectedSky = vesk::Resource::findKey(inProcess->mSky->mSkyBox.get());
    ASSERT_TRUE(sky && expectedSky);
    EXPECT_EQ(absolutePath(sky, CORVANE_SOURCE_DIR), absolutePath(expectedSky, CORVANE_BINARY_DIR));
    const vesk::SmartReference<vesk::SceneObject> group = saved->findObjectByName("cube");
    const vesk::SmartReference<vesk::SceneObject> expectedGroup = inProcess->findObjectByName("cube");
    ASSERT_TRUE(group && expectedGroup);
    const vesk::vect place = group->getWorldTransform().getColumn(3);
    const vesk::vect expectedPlace = expectedGroup->getWorldTransform().getColumn(3);
    EXPECT_NEAR(place.x, expectedPlace.x, 1e-4f);
    EXPECT_NEAR(place.y, expectedPlace.y, 1e-4f);
    EXPECT_NEAR(place.z, expectedPlace.z, 1e-4f);
    EXPECT_EQ(saved->mDocument->mCaptureWidth, 320u);
    EXPECT_EQ(saved->mDocument->mCaptureHeight, 200u);
    EXPECT_EQ(saved->mDocument->mCaptureSampling, 0u);
    EXPECT_EQ(saved->mDocument->settingsText(), inProcess->mDocument->settingsText());
    EXPECT_EQ(dumpLines(work, CORVANE_SOURCE_DIR), dumpLines(mExpected.mScenePath, CORVANE_BINARY_DIR));

    // The capture: its size, the red box at its centre, and the picture the
    // in-process run took, within a few levels.
    const vesk::SmartReference<vesk::Image> picture = vesk::ImageLoader::readFile(capture.c_str());
    const vesk::SmartReference<vesk::Image> expectedPicture = vesk::ImageLoader::readFile(mExpected.mCapturePath.c_str());
    ASSERT_TRUE(picture && expectedPicture);
    ASSERT_EQ(picture->desc.width, 320u);
    ASSERT_EQ(picture->desc.height, 200u);
    const uint8_t* centre = picture->planes[0].data + (100 * 320 + 160) * 4;
    EXPECT_GT(centre[2], 200);
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[0], 40);
    const std::array<double, 3> means = channelMeans(*picture);
    const std::array<double, 3> expectedMeans = channelMeans(*expectedPicture);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(means[c], expectedMeans[c], sCaptureMeanTolerance) << "channel " << c;

    const std::string log = corvane_test::readWholeFile(mLog.file("corvane.log"));
    for (const char* fault : sLogFaults)
        EXPECT_EQ(log.find(fault), std::string::npos) << fault;
}

} // namespace

namespace {

// A point on the first letter of the camera's name in the outline of a
// window of half the harness's size: on the name whatever it is renamed to.
std::array<int, 2> cameraNameInHalfWindow()
{
    corvane_test::EditorHarness harness;
    SDL_SetWindowSize(corvane_test::GLTestEnvironment::window(), corvane_test::EditorHarness::sWidth / 2,
                      sWindowHeight / 2);
    harness.editor().mScene->mMainCamera->mName = "M";
    harness.frame();
    return harness.rowPoint("M");
}

} // namespace

// Names sent in one burst into the outline's rename box all reach it, in
// their order, whatever frames they fall into: each typed with its Return,
// then saved and read back; keys that type nothing (End, BackSpace) come
// again within a burst too. Within a burst, SDL's X11 layer reports a key
// that comes again as an auto-repeat. A window of half the size keeps the
// frames short.
TEST_F(ScenarioUnderXvfb, KeysSentAtOnceReachABoxWhole)
{
    const std::array<int, 2> name = cameraNameInHalfWindow();
    ASSERT_GT(name[1], 0);
    const std::string scene = mWork.file("start.cvscene");
    ASSERT_TRUE(ScenarioExpectations::writeStartScene(scene));
    mWindow.setWindowHeight(sWindowHeight / 2);
    ASSERT_TRUE(startProgram(scene, {"CORVANE_WINDOW_SIZE=" + std::to_string(corvane_test::EditorHarness::sWidth / 2) +
                                     "x" + std::to_string(sWindowHeight / 2)}));
    // The first click selects the camera; each later one on its name opens
    // the rename box, its text selected, a tenth of a second later.
    ASSERT_TRUE(mWindow.moveTo(name) && takenIn() && mWindow.buttonDown(1) && takenIn() && mWindow.buttonUp(1) &&
                takenIn());

    std::string longName;
    while (longName.size() < 420)
        longName += "camera 1010-2020 abcab ";
    longName.resize(420);
    // Each row's text is typed over the selected name, then its keys are
    // tapped in one burst, then Return.
    const struct {
        const char* what;
        std::string typed;
        std::vector<std::string> tapped;
        std::string name;
    } cases[] = {
        {"keys again after other keys", "1010-2020-abab-abcab-abcdab", {}, "1010-2020-abab-abcab-abcdab"},
        {"keys after themselves", "aab-1122-xyy00", {}, "aab-1122-xyy00"},
        {"letters and digits mixed", "a1b2a1-c3a1b2-3c", {}, "a1b2a1-c3a1b2-3c"},
        {"a long name", longName, {}, longName},
        {"keys that type nothing, each again: the end taken back and typed over",
         "cam-1234",
         {"End", "BackSpace", "BackSpace", "BackSpace", "3", "0", "0", "1"},
         "cam-13001"},
    };
    for (const auto& entry : cases) {
        ASSERT_TRUE(mWindow.buttonDown(1) && takenIn() && mWindow.buttonUp(1) &&
                    mWindow.waitForFrames(sFramesToOpenRename, sEffectPatience));
        std::vector<std::string> tapped = entry.tapped;
        tapped.push_back("Return");
        ASSERT_TRUE(mWindow.typeAtOnce(entry.typed) && mWindow.tapAtOnce(tapped) && takenIn());
        EXPECT_EQ(savedCameraName(scene), entry.name) << entry.what;
    }
    ASSERT_TRUE(shortcut({"ctrl"}, "q", [&] { return quitShown(); }));
}

// Started as a user starts it from a folder of their own that holds no
// "data": by the program's full path, the scene named relative to that
// folder. The program finds its data beside itself, so the window shows the
// skinned panels and the scene's sky in the viewport, never white panels
// around a black viewport, and the title names the scene it read.
TEST_F(ScenarioUnderXvfb, StartedFromAnotherFolderItDrawsTheScene)
{
    ASSERT_TRUE(ScenarioExpectations::writeStartScene(mWork.file("start.cvscene")));
    ASSERT_TRUE(startProgram("start.cvscene", {}, mWork.path()));
    // Regions of the window, y up: the outline's panel in the left column,
    // and the middle of the viewport, where the sky shows behind nothing.
    const std::array<int, 4> panel = {20, 40, 260, 300};
    const std::array<int, 4> viewport = {500, 250, 800, 550};
    std::array<double, 3> panelMeans = {};
    std::array<double, 3> viewportMeans = {};
    const bool drawn = XDisplayDriver::waitUntil(
        [&] {
            const vesk::SmartReference<vesk::Image> window = look();
            const vesk::SmartReference<vesk::Image> panelSeen =
                window ? ScenarioExpectations::cut(*window, panel) : nullptr;
            const vesk::SmartReference<vesk::Image> viewportSeen =
                window ? ScenarioExpectations::cut(*window, viewport) : nullptr;
            if (!panelSeen || !viewportSeen)
                return false;
            panelMeans = channelMeans(*panelSeen);
            viewportMeans = channelMeans(*viewportSeen);
            bool skinned = true;
            bool sky = true;
            for (int c = 0; c < 3; ++c) {
                skinned = skinned && panelMeans[c] > 60.0 && panelMeans[c] < 200.0;
                sky = sky && viewportMeans[c] > 40.0;
            }
            return skinned && sky;
        },
        sEffectPatience);
    EXPECT_TRUE(drawn) << "panel means " << panelMeans[0] << " " << panelMeans[1] << " " << panelMeans[2]
                       << ", viewport means " << viewportMeans[0] << " " << viewportMeans[1] << " " << viewportMeans[2];
    ASSERT_TRUE(shortcut({"ctrl"}, "q", [&] { return quitShown(); }));
}
