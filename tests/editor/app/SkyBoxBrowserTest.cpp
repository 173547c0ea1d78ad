/*
 * Tests the sky-box browser end to end. Small one-colour skies are written into a temporary
 * folder, the browser is shown on that folder, and the tests inspect the thumbnail tiles of its
 * grid and pixels read from the harness. File dialogs are played by a recorded "zenity" program
 * that prints the chosen path or exits with 1, and message boxes are captured for comparison. Most
 * tests call `show` before reading `tiles`, since the grid is filled when the browser becomes
 * visible.
 */
#include "corvane/editor/app/SkyBoxBrowser.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/widgets/SkyBoxThumbnail.h"
#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/Drawer.h"
#include "corvane/gui/TextBox.h"
#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "scene/sky/SkyFixtures.h"
#include "support/ControlSearch.h"
#include "support/EditorHarnessTest.h"
#include "support/FakePrograms.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

using corvane_test::findControl;
using corvane_test::readWholeFile;
using corvane_test::writeWholeFile;
using vesk::SkyBoxBrowser;
using vesk::SkyBoxThumbnail;
using vesk::SmartReference;

namespace {

// A small sky of one colour, as the sky writer writes it.
void writeColourSky(const std::string& path, float r, float g, float b)
{
    // The cube is 4 texels on a side and every texel gets the same colour with alpha 1. The second
    // argument to `setImages` is null.
    const SmartReference<vesk::SkyBoxResource> sky = new vesk::SkyBoxResource();
    sky->setImages(corvane_test::makeCube(4,
                                          [&](const float*, float rgba[4]) {
                                              rgba[0] = r;
                                              rgba[1] = g;
                                              rgba[2] = b;
                                              rgba[3] = 1.0f;
                                          }),
                   nullptr);
    // `ASSERT_TRUE` in a void helper returns only from the helper. The calling test carries on
    // after a failure.
    ASSERT_TRUE(sky->write(path.c_str()));
}

void setModificationTime(const std::string& path, long seconds)
{
    // Sets both access and modification time to `seconds` since the epoch. A rewrite then carries
    // a different time even when it happens within the same second.
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

class SkyBoxBrowserTest : public corvane_test::EditorHarnessTest
{
protected:
    void SetUp() override
    {
        corvane_test::EditorHarnessTest::SetUp();
        start();
        mHarness->frame();
    }

    vesk::Editor& editor() { return mHarness->editor(); }
    SkyBoxBrowser& browser() { return *editor().mSkyBoxBrowser; }
    vesk::SkyBoxSceneObject& sky() { return *editor().mScene->mSky; }

    void show(const std::string& folder)
    {
        // The folder is set before the browser is unhidden, and the frame that follows builds the
        // grid.
        browser().mFolder = folder;
        browser().setHidden(false);
        mHarness->frame();
    }

    std::vector<SkyBoxThumbnail*> tiles()
    {
        std::vector<SkyBoxThumbnail*> found;
        vesk::AutoWindow& grid = browser().getGrid();
        // Only thumbnail children of the grid are collected, in child order. Other children are
        // skipped.
        for (uint32_t i = 0; i < grid.getChildCount(); ++i)
            if (SkyBoxThumbnail* tile = dynamic_cast<SkyBoxThumbnail*>(grid.getChild(i).get()))
                found.push_back(tile);
        return found;
    }

    SkyBoxThumbnail* tile(const std::string& label)
    {
        for (SkyBoxThumbnail* each : tiles())
            if (each->getLabel() == label)
                return each;
        // A missing tile records a failure and returns null. Callers assert on the result before
        // using it.
        ADD_FAILURE() << "no tile " << label;
        return nullptr;
    }

    // A window point of the control, from its lower left corner.
    static std::array<int, 2> pointIn(const vesk::Control& control, float dx, float dy)
    {
        float x = control.getBounds().getX0() + dx;
        float y = control.getBounds().getY0() + dy;
        // Bounds are in the parent's space, so the point is converted through the parent into
        // window coordinates.
        control.getParent()->makeWorldSpace(x, y);
        return {int(x), int(y)};
    }

    void key(SDL_Keycode code, uint16_t modifiers = 0)
    {
        // Each step of the key press gets its own frame: modifiers, then key down, then key up
        // with modifiers released.
        mHarness->driver().holdModifiers(modifiers);
        mHarness->frame();
        mHarness->driver().keyDown(code);
        mHarness->frame();
        mHarness->driver().keyUp(code);
        mHarness->driver().holdModifiers(0);
        mHarness->frame();
    }

    int lightCount()
    {
        int count = 0;
        // `iterateLightChildren(nullptr)` gives the first light, and each later call gives the one
        // after the light passed in. Null ends the count.
        for (auto* light = sky().iterateLightChildren(nullptr); light; light = sky().iterateLightChildren(light))
            ++count;
        return count;
    }

    void addSkyLight()
    {
        vesk::LightSceneObject* light = new vesk::LightSceneObject(editor().mScene.get());
        // A directional light is added as a child of the sky, so it counts in `lightCount`.
        light->mLight->mType = vesk::Light::LIGHT_DIRECTIONAL;
        sky().addChild(light);
    }

    corvane_test::TempFolder mFolder;
};

TEST_F(SkyBoxBrowserTest, SevenFilesGiveRowsOfThreeThreeAndOneWithTheirNames)
{
    const char* names[] = {"a.cvsky", "b.cvsky", "c.cvsky", "d.cvsky", "e.cvsky", "f.cvsky", "studio.hdr.cvsky"};
    for (const char* name : names)
        writeColourSky(mFolder.file(name), 0.2f, 0.3f, 0.4f);
    writeWholeFile(mFolder.file("notes.txt"), "not a sky");
    mkdir(mFolder.file("other.cvsky").c_str(), 0755);
    show(mFolder.path());

    const std::vector<SkyBoxThumbnail*> found = tiles();
    ASSERT_EQ(found.size(), 7u);
    // Rows are keyed by the bottom edge. With y growing upward, sorting by `greater` puts the top
    // row first, so rows read 3, 3, 1.
    std::map<float, int, std::greater<float>> rows;
    for (const SkyBoxThumbnail* each : found) {
        ++rows[each->getBounds().getY0()];
        EXPECT_EQ(each->getBounds().getWidth(), 128.0f);
        EXPECT_EQ(each->getBounds().getHeight(), 48.0f);
    }
    ASSERT_EQ(rows.size(), 3u);
    const int expected[] = {3, 3, 1};
    int row = 0;
    for (const auto& entry : rows)
        EXPECT_EQ(entry.second, expected[row++]);
    // The label drops every suffix, ".hdr.cvsky" included. The last tile, in the order listed
    // here, is "studio".
    EXPECT_EQ(found.back()->getLabel(), "studio");
    EXPECT_EQ(found.back()->getPath(), mFolder.file("studio.hdr.cvsky"));
}

TEST_F(SkyBoxBrowserTest, FilesWithoutAReflectionImageGiveWhiteTiles)
{
    writeColourSky(mFolder.file("good.cvsky"), 0.0f, 0.0f, 1.0f);
    const std::string good = readWholeFile(mFolder.file("good.cvsky"));
    {
        // The header alone, without the "hasrefl" field.
        vesk::FileStream file(mFolder.file("nofield.cvsky").c_str(), vesk::FileStream::OPEN_MODE_WRITE);
        vesk::Serializer out(file);
        vesk::WriteBlock block(vesk::Serializer::makeLabel("CVSky"), out);
        const float bright = 1.0f;
        block.write(vesk::Serializer::makeLabel("bright"), &bright, 1);
        ASSERT_TRUE(block.commit());
    }
    const SmartReference<vesk::SkyBoxResource> empty = new vesk::SkyBoxResource();
    // A resource that was never given images is written as a valid file that still yields no
    // preview.
    ASSERT_TRUE(empty->write(mFolder.file("false.cvsky").c_str()));
    writeWholeFile(mFolder.file("corrupt.cvsky"), "CVSky and then nothing a sky file holds");
    // The first half of the good file's bytes, cut in the middle.
    writeWholeFile(mFolder.file("truncated.cvsky"), good.substr(0, good.size() / 2));
    writeWholeFile(mFolder.file("empty.cvsky"), "");
    show(mFolder.path());

    const struct {
        const char* label;
        bool preview;
    } cases[] = {{"good", true},    {"nofield", false},   {"false", false},
                 {"corrupt", false}, {"truncated", false}, {"empty", false}};
    for (const auto& test : cases) {
        const SkyBoxThumbnail* each = tile(test.label);
        ASSERT_NE(each, nullptr);
        EXPECT_EQ(bool(each->getThumbnail()), test.preview) << test.label;
        if (test.preview)
            continue;
        // Above the label's strip, the tile is white.
        const std::array<int, 2> point = pointIn(*each, 100.0f, 40.0f);
        const std::array<uint8_t, 4> bgra = mHarness->pixel(point[0], point[1]);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_GE(bgra[channel], 250) << test.label;
    }
}

TEST_F(SkyBoxBrowserTest, EveryShowingListsTheFolderAgainAndRendersOnlyWhatChanged)
{
    writeColourSky(mFolder.file("first.cvsky"), 1.0f, 0.0f, 0.0f);
    writeColourSky(mFolder.file("second.cvsky"), 0.0f, 1.0f, 0.0f);
    setModificationTime(mFolder.file("second.cvsky"), 1000000);
    show(mFolder.path());
    ASSERT_EQ(tiles().size(), 2u);
    const SmartReference<vesk::TextureResource> first = tile("first")->getThumbnail();
    const SmartReference<vesk::TextureResource> second = tile("second")->getThumbnail();
    ASSERT_TRUE(first && second);

    // Hiding and showing again is enough to relist the folder; no refresh is needed.
    browser().setHidden(true);
    writeColourSky(mFolder.file("third.cvsky"), 0.0f, 0.0f, 1.0f);
    // A file written again with another time is read again.
    writeColourSky(mFolder.file("second.cvsky"), 0.0f, 1.0f, 1.0f);
    setModificationTime(mFolder.file("second.cvsky"), 2000000);
    browser().setHidden(false);
    ASSERT_EQ(tiles().size(), 3u);
    // Thumbnails are compared by object, so an unchanged file must keep the very same texture.
    EXPECT_EQ(tile("first")->getThumbnail(), first) << "unchanged: kept";
    EXPECT_NE(tile("second")->getThumbnail(), second) << "modified: rendered again";
    EXPECT_TRUE(tile("third")->getThumbnail());

    // "Refresh" lists again as well; a removed file goes.
    ASSERT_EQ(std::remove(mFolder.file("first.cvsky").c_str()), 0);
    mHarness->driver().stroke(0, {mHarness->pointOf("Refresh")});
    // The removed file's tile is gone after "Refresh".
    EXPECT_EQ(tiles().size(), 2u);
}

TEST_F(SkyBoxBrowserTest, AClickInsideATileLoadsItsSkyAndAReleaseOutsideChangesNothing)
{
    const std::string path = mFolder.file("red.cvsky");
    writeColourSky(path, 1.0f, 0.0f, 0.0f);
    show(mFolder.path());
    const SkyBoxThumbnail* red = tile("red");
    ASSERT_NE(red, nullptr);
    const SmartReference<vesk::SkyBoxResource> before = sky().mSkyBox;

    // Pressed at height 24 inside the tile and released at 60, above its height of 48, so the
    // click does not count.
    mHarness->driver().stroke(0, {pointIn(*red, 64.0f, 24.0f), pointIn(*red, 64.0f, 60.0f)});
    EXPECT_EQ(sky().mSkyBox, before) << "released outside";
    mHarness->driver().stroke(0, {pointIn(*red, 20.0f, 30.0f)});
    ASSERT_TRUE(sky().mSkyBox);
    EXPECT_NE(sky().mSkyBox, before);
    // `create` returns the object cached under the path, so equality shows the click loaded that
    // very file.
    EXPECT_EQ(sky().mSkyBox, vesk::SkyBoxResource::create(path.c_str())) << "the file's sky, cached under its path";
}

TEST_F(SkyBoxBrowserTest, AnEmptiedFolderBoxChangesNothingAndAnUnlistableFolderGivesAnEmptyGrid)
{
    writeColourSky(mFolder.file("kept.cvsky"), 1.0f, 1.0f, 0.0f);
    show(mFolder.path());
    ASSERT_EQ(tiles().size(), 1u);
    vesk::TextBox* box = dynamic_cast<vesk::TextBox*>(
        findControl(browser(), [](vesk::Control& control) { return dynamic_cast<vesk::TextBox*>(&control) != nullptr; }));
    ASSERT_NE(box, nullptr);
    // Clicks into the folder box. End, then Shift+Home, selects all the text, and Backspace
    // deletes it.
    mHarness->driver().stroke(0, {pointIn(*box, 10.0f, 8.0f)});
    key(SDLK_END);
    key(SDLK_HOME, KMOD_LSHIFT);
    key(SDLK_BACKSPACE);
    // An empty box commits when it loses the focus.
    mHarness->driver().stroke(0, {{1000, 600}});
    EXPECT_FALSE(box->hasFocus(false));
    EXPECT_EQ(browser().mFolder, "");
    // The folder becomes empty but the grid keeps its tile. An empty folder does not relist.
    EXPECT_EQ(tiles().size(), 1u);

    show(mFolder.file("missing"));
    // A folder that cannot be listed leaves the grid with no tiles.
    EXPECT_TRUE(tiles().empty());
}

TEST_F(SkyBoxBrowserTest, OpenKeepsTheSkyAndItsLightsWhenTheFileDoesNotRead)
{
    addSkyLight();
    addSkyLight();
    const SmartReference<vesk::SkyBoxResource> before = sky().mSkyBox;
    ASSERT_TRUE(before);
    show(mFolder.path());
    // Each tells the user why.
    const std::string panorama = mFolder.file("dawn.hdr");
    writeWholeFile(panorama, "a panorama");
    const std::string junk = mFolder.file("junk.cvsky");
    writeWholeFile(junk, "no sky at all");
    const struct {
        std::string path;
        const char* reason;
    } rows[] = {
        {mFolder.file("missing.cvsky"), "No such file or directory"},
        {junk, "it holds no sky that can be read"},
        {panorama, "it is a panorama, not a sky. Panoramas are taken through the sky's \"Image...\" button"},
    };
    for (const auto& row : rows) {
        // The fake dialog exits with 0 and prints the path, as a chosen file would.
        mHarness->programs().addRecorder("zenity", 0, row.path + "\n");
        // Answers the message box that the failure raises.
        mHarness->answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        mHarness->driver().stroke(0, {mHarness->pointOf("Open...")});
        EXPECT_EQ(sky().mSkyBox, before) << row.path;
        EXPECT_EQ(lightCount(), 2) << row.path;
        EXPECT_TRUE(mHarness->log().contains("cannot open sky " + row.path));
        ASSERT_FALSE(mHarness->boxes().empty()) << row.path;
        // The box names the path and the reason, and says the sky stays as it was.
        EXPECT_EQ(mHarness->boxes().back(),
                  corvane_test::recordedBox("Sky Not Opened", "The sky could not be opened from \"" + row.path +
                                                                  "\": " + row.reason + ". The sky stays as it was."));
    }

    // A file that reads replaces both.
    const std::string good = mFolder.file("good.cvsky");
    writeColourSky(good, 0.5f, 0.5f, 0.5f);
    mHarness->programs().addRecorder("zenity", 0, good + "\n");
    mHarness->driver().stroke(0, {mHarness->pointOf("Open...")});
    EXPECT_EQ(sky().mSkyBox, vesk::SkyBoxResource::create(good.c_str()));
    // A sky that reads also removes the two lights added at the start.
    EXPECT_EQ(lightCount(), 0);

    // A cancelled panel changes nothing.
    mHarness->programs().addRecorder("zenity", 1);
    const SmartReference<vesk::SkyBoxResource> now = sky().mSkyBox;
    mHarness->driver().stroke(0, {mHarness->pointOf("Open...")});
    EXPECT_EQ(sky().mSkyBox, now);
}

TEST_F(SkyBoxBrowserTest, SaveAsWritesTheSkyThatReadsBackAndNothingWithoutOne)
{
    writeColourSky(mFolder.file("blue.cvsky"), 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(sky().loadSkyBox(mFolder.file("blue.cvsky").c_str()));
    show(mFolder.path());
    const std::string saved = mFolder.file("saved.cvsky");
    mHarness->programs().addRecorder("zenity", 0, saved + "\n");
    mHarness->driver().stroke(0, {mHarness->pointOf("Save As...")});
    // The saved bytes must equal the file the sky was loaded from.
    EXPECT_EQ(readWholeFile(saved), readWholeFile(mFolder.file("blue.cvsky")));

    sky().setSkyBox(nullptr);
    const std::string nothing = mFolder.file("nothing.cvsky");
    mHarness->programs().addRecorder("zenity", 0, nothing + "\n");
    mHarness->driver().stroke(0, {mHarness->pointOf("Save As...")});
    struct stat info;
    // With no sky set, "Save As..." writes no file, so `stat` fails.
    EXPECT_NE(stat(nothing.c_str(), &info), 0);
}

TEST_F(SkyBoxBrowserTest, ARedSkyDrawsARedThumbnailAndTheNextFrameIsWhole)
{
    writeColourSky(mFolder.file("red.cvsky"), 1.0f, 0.0f, 0.0f);
    writeColourSky(mFolder.file("white.cvsky"), 1.0f, 1.0f, 1.0f);
    show(mFolder.path());
    const SmartReference<vesk::Image> before = mHarness->readBack();
    // Four points near the corners of the frame and one near the bottom middle. They must keep
    // their colour after a thumbnail is rendered during the GUI update.
    const std::array<int, 2> corners[] = {{5, 5}, {1275, 5}, {1275, 795}, {5, 795}, {640, 790}};
    std::vector<std::array<uint8_t, 4>> expected;
    for (const auto& corner : corners)
        expected.push_back(mHarness->pixel(corner[0], corner[1]));

    // Rendered again inside the GUI update, as a click on "Refresh" does.
    writeColourSky(mFolder.file("red.cvsky"), 1.0f, 0.0f, 0.0f);
    // A new time makes "Refresh" render this thumbnail again.
    setModificationTime(mFolder.file("red.cvsky"), 3000000);
    mHarness->driver().stroke(0, {mHarness->pointOf("Refresh")});
    for (size_t i = 0; i < std::size(corners); ++i)
        EXPECT_EQ(mHarness->pixel(corners[i][0], corners[i][1]), expected[i]) << i;

    const std::array<int, 2> red = pointIn(*tile("red"), 100.0f, 30.0f);
    const std::array<uint8_t, 4> bgra = mHarness->pixel(red[0], red[1]);
    // BGRA again: channel 2 is red, 1 is green and 0 is blue.
    EXPECT_GE(bgra[2], 200);
    EXPECT_LE(bgra[1], 30);
    EXPECT_LE(bgra[0], 30);
    // The border of the thumbnail is the dark clear colour, the white sky
    // shows white inside it.
    const std::array<int, 2> white = pointIn(*tile("white"), 64.0f, 30.0f);
    EXPECT_GE(mHarness->pixel(white[0], white[1])[1], 240);
    // At 47.5 units the point falls on the tile's top border, which shows the dark clear colour.
    const std::array<int, 2> border = pointIn(*tile("white"), 64.0f, 47.5f);
    EXPECT_LE(mHarness->pixel(border[0], border[1])[1], 64);
}

TEST_F(SkyBoxBrowserTest, PresetsInTheSkyPanelShowsTheBrowser)
{
    EXPECT_TRUE(browser().getHidden());
    // The single instance the browser reports is the editor's browser.
    EXPECT_EQ(SkyBoxBrowser::getInstance(), &browser());
    const SmartReference<vesk::AutoWindow> panel = new vesk::AutoWindow(nullptr);
    sky().placeGUI(panel.get());
    panel->arrangeElements();
    // Opening one drawer can reveal others, so the search repeats until no closed drawer remains
    // and every button becomes findable.
    while (vesk::Drawer* closed = dynamic_cast<vesk::Drawer*>(findControl(*panel, [](vesk::Control& control) {
               const vesk::Drawer* drawer = dynamic_cast<const vesk::Drawer*>(&control);
               return drawer && !drawer->getOpen();
           })))
        closed->setOpen(true);
    vesk::Button* presets = corvane_test::findByLabel<vesk::Button>(*panel, "Presets...");
    ASSERT_NE(presets, nullptr);
    // The button's callback is raised directly, with no click.
    presets->mCallback.raise(presets);
    EXPECT_FALSE(browser().getHidden());
    // Presets show the browser on the "data/sky" folder.
    EXPECT_EQ(browser().mFolder, "data/sky");
}

TEST_F(SkyBoxBrowserTest, TheDataSkiesAsTheBrowserShowsThem)
{
    // Calls the presets callback with no button, only the sky object as its data.
    vesk::SkyBoxSceneObject::onBrowsePresets(nullptr, &sky());
    mHarness->frame();
    const std::vector<SkyBoxThumbnail*> found = tiles();
    // Expects at least four preset skies, each with a thumbnail, with "Garage" first in the grid.
    ASSERT_GE(found.size(), 4u);
    for (const SkyBoxThumbnail* each : found)
        EXPECT_TRUE(each->getThumbnail()) << each->getLabel();
    EXPECT_EQ(found.front()->getLabel(), "Garage");
}

} // namespace
