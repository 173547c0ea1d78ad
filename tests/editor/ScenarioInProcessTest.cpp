#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "corvane/editor/Editor.h"
#include "corvane/editor/MaterialPalette.h"
#include "corvane/editor/MaterialWindow.h"
#include "corvane/editor/Outline.h"
#include "corvane/editor/OutlineWindow.h"
#include "corvane/editor/SkyBoxBrowser.h"
#include "corvane/editor/SkyBoxThumbnail.h"
#include "corvane/editor/Viewport.h"
#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Menu.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/objects/TransformHandle.h"
#include "editor/ScenarioExpectations.h"
#include "support/EditorHarnessTest.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"

using corvane_test::EditorHarness;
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
constexpr int sBoxHalfWidth = 150;
constexpr int sBoxHalfHeight = 110;

vect position(const SceneObject& object)
{
    return object.getWorldTransform().getColumn(3);
}

bool isRed(const std::array<uint8_t, 4>& bgra)
{
    return bgra[2] > 200 && bgra[1] < 40 && bgra[0] < 40;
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
    void click(const char* name, int step, const Point& point)
    {
        mRecord.mPoints[name] = {step, point[0], point[1]};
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
        const float t = std::tan(0.5f * view.mFieldOfView * 3.14159265f / 180.0f);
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
    // gizmo's centre, the middle of the stretch that picks the arrow.
    Point gizmoArrowMiddle()
    {
        const vesk::matrix frame = editor().mScene->mTransformHandle.getTransform();
        const vect centre = frame.getColumn(3);
        const Point from = project(centre);
        const Point toward = project(centre + frame.getColumn(0).getUnit() * 0.1f);
        const float dx = float(toward[0] - from[0]);
        const float dy = float(toward[1] - from[1]);
        const float length = std::sqrt(dx * dx + dy * dy);
        int first = -1;
        int last = -1;
        for (int step = 0; length > 0.0f && step < 400; ++step) {
            const Point at = {from[0] + int(dx / length * float(step)), from[1] + int(dy / length * float(step))};
            if (gizmoPartAt(at) == vesk::TransformHandle::PART_MOVE_X) {
                first = first < 0 ? step : first;
                last = step;
            }
        }
        const int middle = (first + last) / 2;
        return {from[0] + int(dx / length * float(middle)), from[1] + int(dy / length * float(middle))};
    }

    // The window around the box's centre.
    Rect aroundBox(const Point& centre) const
    {
        return {centre[0] - sBoxHalfWidth, centre[1] - sBoxHalfHeight, centre[0] + sBoxHalfWidth,
                centre[1] + sBoxHalfHeight};
    }

    // Keeps the step's title and the read-back of its region.
    void keep(int step, const Rect& region)
    {
        ScenarioExpectations::Step& kept = mRecord.mSteps[step - 1];
        kept.title = mHarness->window().title();
        mRecord.keepRegion(step, region, *mHarness->readBack());
    }

    const vesk::Image& kept(int step) const { return *mRecord.mSteps[step - 1].picture; }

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
    const SmartReference<SceneObject> group = outline.getSelection().front();
    const vect placed = position(*group);
    mHarness->frame();
    const Point box = project(placed);
    const SmartReference<SceneObject> under = viewport().getObjectUnder(float(box[0]), float(box[1]));
    ASSERT_TRUE(under) << "the box shows at its centre";
    EXPECT_TRUE(under == group || under->mParent == group.get());
    mRecord.mPoints["cube"] = {2, box[0], box[1]};
    keep(2, rectOf(outline));
    const std::array<uint8_t, 4> unpainted = mHarness->pixel(box[0], box[1]);
    EXPECT_FALSE(isRed(unpainted));

    saveRecordWhenAsked();
}

} // namespace
