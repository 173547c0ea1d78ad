#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/widgets/MaterialPalette.h"
#include "corvane/editor/app/MaterialWindow.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/editor/app/SkyBoxBrowser.h"
#include "corvane/editor/widgets/SkyBoxThumbnail.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Menu.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/objects/TransformHandle.h"
#include "editor/ScenarioExpectations.h"
#include "support/LongestStretch.h"
#include "support/EditorHarnessTest.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"
#include "support/WorldPosition.h"

using corvane_test::EditorHarness;
using corvane_test::worldPosition;
using corvane_test::ScenarioExpectations;
using vesk::SceneObject;
using vesk::SmartReference;
using vesk::vect;
using Point = std::array<int, 2>;
using Rect = std::array<int, 4>;

namespace {

// Frames a step may wait for its effect before it counts as missing.
constexpr int sPatience = 40;
// Long enough that no two clicks make a double-click (0.33 s): a click's
// press and release are a frame apart, and the next press a frame later.
constexpr double sFrameSeconds = 0.17;
// The sky the scenario picks.
const char sSkyLabel[] = "Sunset";
const char sMaterialName[] = "Paint";
// Half the sides of the picture kept around the box.
constexpr int sBoxHalfWidth = 300;
constexpr int sBoxHalfHeight = 280;

bool isRed(const std::array<uint8_t, 4>& bgra)
{
    return bgra[2] > 200 && bgra[1] < 40 && bgra[0] < 40;
}

// The first and last red pixel of a row of the window within the area.
std::array<int, 2> redSpan(const vesk::Image& window, int y, const std::array<int, 4>& area)
{
    const vesk::Image::Plane& plane = *window.getPlane(0, 0);
    std::array<int, 2> span = {-1, -1};
    for (int x = area[0]; x < area[2]; ++x) {
        const uint8_t* p = plane.data + (size_t(y) * plane.width + size_t(x)) * 4;
        if (isRed({p[0], p[1], p[2], p[3]})) {
            span[0] = span[0] < 0 ? x : span[0];
            span[1] = x;
        }
    }
    return span;
}

// True when both ends of two red spans lie within a few points: the
// selection's fading outline may still cover the box's edge pixels.
bool sameSpan(const std::array<int, 2>& a, const std::array<int, 2>& b)
{
    return a[0] >= 0 && b[0] >= 0 && std::abs(a[0] - b[0]) <= 3 && std::abs(a[1] - b[1]) <= 3;
}

// The share of pixels whose channels differ by more than a few levels.
double changedShare(const vesk::Image& a, const vesk::Image& b)
{
    const vesk::Image::Plane& pa = *a.getPlane(0, 0);
    const vesk::Image::Plane& pb = *b.getPlane(0, 0);
    if (pa.width != pb.width || pa.height != pb.height)
        return 1.0;
    size_t changed = 0;
    const size_t pixels = size_t(pa.width) * pa.height;
    for (size_t i = 0; i < pixels; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(int(pa.data[i * 4 + channel]) - int(pb.data[i * 4 + channel])) > 8) {
                ++changed;
                break;
            }
        }
    }
    return double(changed) / double(pixels);
}

class ScenarioInProcess : public corvane_test::EditorHarnessTest
{
protected:
    EditorHarness& boot(const std::string& scene)
    {
        EditorHarness& harness = start({scene});
        harness.driver().setFrameSeconds(sFrameSeconds);
        harness.frame();
        return harness;
    }

    vesk::Editor& editor() { return mHarness->editor(); }
    vesk::Viewport& viewport() { return *editor().mViewport; }

    // Frames until the condition holds; false when it does not within the
    // patience.
    bool waitFor(const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < sPatience; ++frame) {
            if (condition())
                return true;
            mHarness->frame();
        }
        return condition();
    }

    // As a user presses a shortcut: the modifiers go down, then the key; the
    // key comes up, then the modifiers.
    void shortcut(SDL_Keycode key, uint16_t modifiers)
    {
        corvane_test::GUIFrameDriver& driver = mHarness->driver();
        if (modifiers) {
            driver.holdModifiers(modifiers);
            mHarness->frame();
        }
        driver.keyDown(key);
        mHarness->frame();
        driver.keyUp(key);
        mHarness->frame();
        if (modifiers) {
            driver.holdModifiers(0);
            mHarness->frame();
        }
    }

    // A left click kept under its name for the real program's run.
    // The pointer gets there a frame before the press, as a user's hand
    // does, so both runs see the same hover.
    void click(const char* name, int step, const Point& point)
    {
        mRecord.mPoints[name] = {step, point[0], point[1]};
        mHarness->driver().moveTo(point[0], point[1]);
        mHarness->frame();
        mHarness->driver().press(0, point[0], point[1]);
        mHarness->frame();
        mHarness->driver().release(0, point[0], point[1]);
        mHarness->frame();
    }

    // The middle of a control, in window points.
    static Point centreOf(const vesk::Control& control)
    {
        float x = control.getBounds().getWidth() * 0.5f;
        float y = control.getBounds().getHeight() * 0.5f;
        control.makeWorldSpace(x, y);
        return {int(x), int(y)};
    }

    static Rect rectOf(const vesk::Control& control)
    {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = control.getBounds().getWidth();
        float y1 = control.getBounds().getHeight();
        control.makeWorldSpace(x0, y0);
        control.makeWorldSpace(x1, y1);
        return {int(x0), int(y0), int(x1), int(y1)};
    }

    // Where a world point shows in the window, through the viewport's camera
    // (the inverse of the viewport's own screenCoordsToRay).
    Point project(const vect& world)
    {
        const vesk::View& view = viewport().getCurrentCamera()->mView;
        const Rect area = rectOf(viewport());
        const float width = float(area[2] - area[0]);
        const float height = float(area[3] - area[1]);
        const vect r = world - view.mTransform.getColumn(3);
        const float depth = -r.dot(view.mTransform.getColumn(2));
        const float t = std::tan(0.5f * view.mFieldOfView * vesk::MathUtil::sDegreesToRadians);
        const float nx = r.dot(view.mTransform.getColumn(0)) / depth / (t * width / height);
        const float ny = r.dot(view.mTransform.getColumn(1)) / depth / t;
        return {area[0] + int((nx + 1.0f) * 0.5f * width), area[1] + int((ny + 1.0f) * 0.5f * height)};
    }

    // The part of the gizmo a press at the point takes, without taking it.
    int gizmoPartAt(const Point& point)
    {
        vesk::TransformHandle& gizmo = editor().mScene->mTransformHandle;
        gizmo.grab(viewport().getCurrentCamera()->mView, viewport().screenCoordsToRay(float(point[0]), float(point[1])),
                   true);
        const int part = gizmo.mHovered;
        gizmo.mHovered = vesk::TransformHandle::PART_NONE;
        return part;
    }

    // The middle of the gizmo's X arrow: along the arrow's projection from the
    // gizmo's centre, the middle of the longest stretch that picks the arrow
    // (a ring that crosses it takes its own).
    Point gizmoArrowMiddle()
    {
        const vesk::matrix frame = editor().mScene->mTransformHandle.getTransform();
        const vect centre = frame.getColumn(3);
        const Point from = project(centre);
        const Point toward = project(centre + frame.getColumn(0).getUnit() * 0.1f);
        const float dx = float(toward[0] - from[0]);
        const float dy = float(toward[1] - from[1]);
        const float length = std::sqrt(dx * dx + dy * dy);
        const int middle = length > 0.0f ? corvane_test::longestStretchMiddle(400, [&](int step) {
            const Point at = {from[0] + int(dx / length * float(step)), from[1] + int(dy / length * float(step))};
            return gizmoPartAt(at) == vesk::TransformHandle::PART_MOVE_X;
        }) : -1;
        return {from[0] + int(dx / length * float(middle)), from[1] + int(dy / length * float(middle))};
    }

    // A point of the box's face below and left of its centre, clear of the
    // gizmo drawn over the centre.
    Point boxFacePoint(const vect& centre)
    {
        const vesk::matrix& camera = viewport().getCurrentCamera()->mView.mTransform;
        return project(centre - camera.getColumn(0) * 0.35f - camera.getColumn(1) * 0.35f);
    }

    // The window around the box's centre.
    Rect aroundBox(const Point& centre) const
    {
        return {centre[0] - sBoxHalfWidth, centre[1] - sBoxHalfHeight, centre[0] + sBoxHalfWidth,
                centre[1] + sBoxHalfHeight};
    }

    // The region's read-back once it stays as it is: the viewport blends
    // its last frames for a while after a change, and the real program's run
    // can only meet what stays.
    SmartReference<vesk::Image> stillRegion(const Rect& region)
    {
        SmartReference<vesk::Image> last = ScenarioExpectations::cut(*mHarness->readBack(), region);
        bool still = false;
        for (int frame = 0; frame < sPatience && !still; ++frame) {
            mHarness->frame();
            const SmartReference<vesk::Image> now = ScenarioExpectations::cut(*mHarness->readBack(), region);
            still = changedShare(*now, *last) == 0.0;
            last = now;
        }
        EXPECT_TRUE(still) << "the region " << region[0] << " " << region[1] << " keeps changing";
        return last;
    }

    // Keeps the step's title and what its region shows once it stays.
    void keep(int step, const Rect& region)
    {
        ScenarioExpectations::Step& kept = mRecord.mSteps[step - 1];
        kept.title = mHarness->window().title();
        kept.look = {region, stillRegion(region)};
    }

    // Keeps what an action's effect shows in the region once it stays. The
    // region must have looked otherwise before the action: the real
    // program's run waits for the look as the action's effect, and a look
    // that was there already would let it go on before the effect.
    void keepLook(const char* name, const Rect& region, const vesk::Image& before)
    {
        const ScenarioExpectations::Look look = {region, stillRegion(region)};
        mRecord.mLooks[name] = look;
        EXPECT_FALSE(ScenarioExpectations::difference(*ScenarioExpectations::cut(before, region), *look.picture).alike())
            << name << " looks as it did before";
    }

    const vesk::Image& kept(int step) const { return *mRecord.mSteps[step - 1].look.picture; }

    vesk::SkyBoxThumbnail* skyTile()
    {
        vesk::AutoWindow& grid = editor().mSkyBoxBrowser->getGrid();
        for (uint32_t i = 0; i < grid.getChildCount(); ++i) {
            auto* tile = dynamic_cast<vesk::SkyBoxThumbnail*>(grid.getChild(i).get());
            if (tile && tile->getLabel() == sSkyLabel)
                return tile;
        }
        return nullptr;
    }

    // The window point of a swatch in the material palette.
    Point swatchPoint(const std::string& name)
    {
        const vesk::MaterialPalette& palette = *editor().mMaterialWindow->getPalette();
        for (const SmartReference<vesk::MaterialPalette::MaterialRef>& entry : palette.getEntries()) {
            if (entry->mName != name)
                continue;
            // Above the name strip, inside the picture.
            float x = entry->mX + 43.0f;
            float y = entry->mY + 59.0f;
            palette.makeWorldSpace(x, y);
            return {int(x), int(y)};
        }
        ADD_FAILURE() << "no swatch " << name;
        return {-1, -1};
    }

    // The window point of a menu item.
    static Point itemPoint(const vesk::Menu& menu, const std::string& text)
    {
        for (int i = 0; i < menu.getItemCount(); ++i) {
            const vesk::Menu::MenuItem& item = *menu.getItem(i);
            if (item.text != text)
                continue;
            float x = menu.getBounds().getWidth() * 0.5f;
            float y = menu.getBounds().getHeight() - item.top - item.height * 0.5f;
            menu.makeWorldSpace(x, y);
            return {int(x), int(y)};
        }
        ADD_FAILURE() << "no menu item " << text;
        return {-1, -1};
    }

    // Nothing the renderer or the GUI's skin complained of.
    void expectCleanLog()
    {
        for (const std::string& line : mHarness->log().lines()) {
            EXPECT_EQ(line.find("CPR ERROR"), std::string::npos) << line;
            EXPECT_EQ(line.find("cannot load GUI skin"), std::string::npos) << line;
        }
    }

    // The record goes where the real program's run asks for it, and only
    // then.
    void saveRecordWhenAsked()
    {
        const char* folder = std::getenv(ScenarioExpectations::sFolderVariable);
        if (folder && *folder) {
            EXPECT_TRUE(mRecord.save(folder)) << folder;
        }
    }

    void answerFileDialog(const std::string& path) { mHarness->programs().addRecorder("zenity", 0, path + "\n"); }

    ScenarioExpectations mRecord;
    corvane_test::TempFolder mFolder;
};

TEST_F(ScenarioInProcess, OneUsersSessionFromStartToCapture)
{
    const std::string start = mFolder.file("start.cvscene");
    const std::string work = mFolder.file("work.cvscene");
    ASSERT_TRUE(ScenarioExpectations::writeStartScene(start));

    // 1. Start on the scene.
    boot(start);
    EXPECT_EQ(mHarness->window().title(), "Veskarin Corvane 2.04  |  start.cvscene");
    mRecord.mSteps[0].title = mHarness->window().title();

    // 2. Open the model: its group is selected and the camera frames it.
    answerFileDialog(ScenarioExpectations::modelPath());
    shortcut(SDLK_b, KMOD_LCTRL);
    const vesk::Outline& outline = *editor().mOutlineWindow->getOutline();
    ASSERT_TRUE(waitFor([&] { return outline.getSelection().size() == 1; }));
    EXPECT_GE(mHarness->rowPoint(outline.getSelection().front()->mName)[0], 0) << "its row shows";
    // Found by name at each use: an undo or a load reads a new scene tree.
    const std::string groupName = outline.getSelection().front()->mName;
    const auto group = [&] { return editor().mScene->findObjectByName(groupName); };
    ASSERT_TRUE(group());
    const vect placed = worldPosition(*group());
    mHarness->frame();
    const Point box = project(placed);
    {
        const SmartReference<SceneObject> under = viewport().getObjectUnder(float(box[0]), float(box[1]));
        ASSERT_TRUE(under) << "the box shows at its centre";
        EXPECT_TRUE(under == group() || under->mParent == group().get());
    }
    mRecord.mPoints["cube"] = {2, box[0], box[1]};
    keep(2, rectOf(outline));
    const Point face = boxFacePoint(placed);
    mRecord.mPoints["face"] = {2, face[0], face[1]};
    EXPECT_FALSE(isRed(mHarness->pixel(face[0], face[1])));

    // 3. Import the paint from the material window's list, pick its swatch
    // and apply it: the box turns red.
    vesk::MaterialWindow& materials = *editor().mMaterialWindow;
    const Rect palette = rectOf(*materials.getPalette());
    SmartReference<vesk::Image> before = mHarness->readBack();
    click("materialList", 3, centreOf(*materials.getFileMenu()));
    const vesk::Menu& menu = *materials.getFileMenu()->getMenu();
    ASSERT_TRUE(menu.getParent()) << "the list's menu opens";
    keepLook("materialList", rectOf(menu), *before);
    answerFileDialog(ScenarioExpectations::materialPath());
    before = mHarness->readBack();
    click("materialImport", 3, itemPoint(menu, "Import..."));
    ASSERT_TRUE(waitFor([&] { return vesk::Resource::get(sMaterialName, vesk::MaterialResource::sType); }));
    keepLook("materialImport", palette, *before);
    before = mHarness->readBack();
    click("swatch", 3, swatchPoint(sMaterialName));
    EXPECT_STREQ(materials.getPalette()->getSelectedName(), sMaterialName);
    keepLook("swatch", palette, *before);
    click("apply", 3, mHarness->pointOf("Apply"));
    EXPECT_TRUE(waitFor([&] { return isRed(mHarness->pixel(face[0], face[1])); }));
    keep(3, aroundBox(box));

    // 4. Pick a sky of the program's own in the sky browser: the backdrop
    // changes.
    const Rect viewArea = rectOf(viewport());
    const Rect backdrop = {viewArea[0], viewArea[3] - 100, viewArea[0] + 200, viewArea[3] - 30};
    before = mHarness->readBack();
    shortcut(SDLK_j, KMOD_LCTRL);
    ASSERT_FALSE(editor().mSkyBoxBrowser->getHidden());
    ASSERT_TRUE(waitFor([&] { return skyTile() != nullptr; }));
    const std::string skyPath = skyTile()->getPath();
    const Rect tile = rectOf(*skyTile());
    keepLook("skyBrowser", tile, *before);
    const SmartReference<vesk::Image> browsing = mHarness->readBack();
    click("skyTile", 4, centreOf(*skyTile()));
    EXPECT_TRUE(waitFor([&] {
        return changedShare(*ScenarioExpectations::cut(*mHarness->readBack(), backdrop),
                            *ScenarioExpectations::cut(*before, backdrop)) > 0.5;
    }));
    keepLook("skyTile", backdrop, *browsing);
    click("skyDone", 4, mHarness->pointOf("Done"));
    EXPECT_TRUE(editor().mSkyBoxBrowser->getHidden());
    keepLook("skyDone", tile, *browsing);
    const char* skyKey = vesk::Resource::findKey(editor().mScene->mSky->mSkyBox.get());
    EXPECT_EQ(std::string(skyKey ? skyKey : ""), skyPath);
    keep(4, backdrop);

    // 5. Drag the gizmo's X arrow 80 points right: the box moves right.
    ASSERT_EQ(outline.getSelection().size(), 1u);
    ASSERT_EQ(outline.getSelection().front(), group());
    const vesk::TransformHandle& gizmo = editor().mScene->mTransformHandle;
    const Point arrow = gizmoArrowMiddle();
    ASSERT_EQ(gizmoPartAt(arrow), vesk::TransformHandle::PART_MOVE_X);
    mRecord.mPoints["gizmo"] = {5, arrow[0], arrow[1]};
    const SmartReference<vesk::Image> unmoved = mHarness->readBack();
    mHarness->driver().moveTo(arrow[0], arrow[1]);
    mHarness->frame();
    mHarness->driver().press(0, arrow[0], arrow[1]);
    mHarness->frame();
    EXPECT_EQ(gizmo.mGrabbed, vesk::TransformHandle::PART_MOVE_X);
    for (int moved = 10; moved <= 80; moved += 10) {
        mHarness->driver().moveTo(arrow[0] + moved, arrow[1]);
        mHarness->frame();
    }
    mHarness->driver().release(0, arrow[0] + 80, arrow[1]);
    mHarness->frame();
    const vect dragged = worldPosition(*group());
    EXPECT_GT(dragged.x - placed.x, 0.1f);
    EXPECT_NEAR(dragged.y, placed.y, 1e-4f);
    EXPECT_NEAR(dragged.z, placed.z, 1e-4f);
    // Both edges of the red box went right.
    const std::array<int, 2> span = redSpan(*unmoved, face[1], viewArea);
    const std::array<int, 2> movedSpan = redSpan(*mHarness->readBack(), face[1], viewArea);
    EXPECT_GT(movedSpan[0], span[0] + 20);
    EXPECT_GT(movedSpan[1], span[1] + 20);
    keep(5, aroundBox(box));

    // 6. Undo: the box is back where step 4 left it.
    shortcut(SDLK_z, KMOD_LCTRL);
    EXPECT_TRUE(waitFor([&] { return sameSpan(redSpan(*mHarness->readBack(), face[1], viewArea), span); }));
    ASSERT_TRUE(group());
    const vect undone = worldPosition(*group());
    EXPECT_NEAR(undone.x, placed.x, 1e-4f);
    keep(6, aroundBox(box));

    // 7. Save under a new name: the file is there and the title names it.
    answerFileDialog(work);
    shortcut(SDLK_s, KMOD_LSHIFT | KMOD_LCTRL);
    EXPECT_TRUE(waitFor([&] { return std::filesystem::is_regular_file(work); }));
    EXPECT_EQ(mHarness->window().title(), "Veskarin Corvane 2.04  |  work.cvscene");
    mRecord.mSteps[6].title = mHarness->window().title();
    mRecord.mScenePath = work;

    // 8. Quit, which asks nothing of a saved scene, and start again on the
    // saved file: the red box stands on the new sky where it was imported.
    shortcut(SDLK_q, KMOD_LCTRL);
    EXPECT_EQ(EditorHarness::exits(), std::vector<int>{0});
    EXPECT_TRUE(mHarness->boxes().empty());
    expectCleanLog();
    boot(work);
    EXPECT_EQ(mHarness->window().title(), "Veskarin Corvane 2.04  |  work.cvscene");
    ASSERT_TRUE(group());
    const vect again = worldPosition(*group());
    EXPECT_NEAR(again.x, placed.x, 1e-4f);
    EXPECT_NEAR(again.y, placed.y, 1e-4f);
    EXPECT_NEAR(again.z, placed.z, 1e-4f);
    EXPECT_TRUE(waitFor([&] {
        const SmartReference<vesk::Image> shown = mHarness->readBack();
        return sameSpan(redSpan(*shown, face[1], viewArea), span) &&
               changedShare(*ScenarioExpectations::cut(*shown, backdrop), kept(4)) < 0.1;
    }));
    const char* reopenedSky = vesk::Resource::findKey(editor().mScene->mSky->mSkyBox.get());
    EXPECT_EQ(std::string(reopenedSky ? reopenedSky : ""), skyPath);
    keep(8, aroundBox(box));

    // 9. Capture: the picture is written to the output folder.
    const std::string capture = mHarness->outputFolder() + "/" + ScenarioExpectations::sCaptureFile;
    shortcut(SDLK_F11, 0);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::is_regular_file(capture); }));
    const SmartReference<vesk::Image> picture = vesk::ImageLoader::readFile(capture.c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->desc.width, 320u);
    EXPECT_EQ(picture->desc.height, 200u);
    mRecord.mSteps[8].title = mHarness->window().title();
    const uint8_t* centre = picture->getPlane(0, 0)->data + (100 * 320 + 160) * 4;
    EXPECT_TRUE(isRed({centre[0], centre[1], centre[2], centre[3]}));
    mRecord.mCapturePath = capture;
    expectCleanLog();

    saveRecordWhenAsked();
}

} // namespace
