/*
 * Runs the editor for a test through the runner. The constructor points the user folders at a
 * temporary folder, routes message boxes and process exits into static recorders, sizes the shared
 * GL window and starts the runner. On each frame the driver feeds input through the runner's
 * callbacks, then the runner draws. Box answers are static, so answerNextBox works before a
 * harness exists. Point lookups walk the GUI tree from its root.
 */
#include "support/EditorHarness.h"

#include <SDL_messagebox.h>
#include <SDL_video.h>
#include <gtest/gtest.h>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/gui/Control.h"
#include "corvane/gui/GUI.h"
#include "corvane/platform/services/ProcessExit.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/scene/objects/Scene.h"
#include "support/ControlSearch.h"
#include "support/GLTestEnvironment.h"

namespace corvane_test {

namespace {

// Queued dialog results, used front first, and each shown box as "title: text", in the order
// shown.
struct Boxes
{
    std::deque<int> answers;
    std::vector<std::string> shown;
};

Boxes& boxState()
{
    static Boxes sBoxes;
    return sBoxes;
}

std::vector<int>& exitState()
{
    static std::vector<int> sExits;
    return sExits;
}

// Records the box, then answers with the oldest queued result; with none queued the test fails and
// the box gets cancel.
int answerBox(const SDL_MessageBoxData* data, int* buttonId)
{
    Boxes& boxes = boxState();
    const std::string shown = std::string(data->title ? data->title : "") + ": " + (data->message ? data->message : "");
    boxes.shown.push_back(shown);
    if (boxes.answers.empty()) {
        ADD_FAILURE() << "a message box nobody expected: " << shown;
        *buttonId = vesk::WindowSystem::DIALOG_RESULT_CANCEL;
        return 0;
    }
    *buttonId = boxes.answers.front();
    boxes.answers.pop_front();
    return 0;
}

void recordExit(int status)
{
    exitState().push_back(status);
}

// The control showing the text, visible with all its ancestors; null when
// none does.
const vesk::Control* findText(const vesk::Control& control, const std::string& text)
{
    // A hidden control hides its whole subtree; the control is tested before its children, and the
    // first match in child order wins.
    if (control.getHidden())
        return nullptr;
    if (text == control.getText())
        return &control;
    for (uint32_t i = 0; i < control.getChildCount(); ++i) {
        if (const vesk::Control* found = findText(*control.getChild(i), text))
            return found;
    }
    return nullptr;
}

// The window point at the control's centre; a failure with the reason
// (and (-1, -1)) without one.
std::array<int, 2> centreOf(const vesk::Control* control, const std::string& missing)
{
    if (!control) {
        ADD_FAILURE() << missing;
        return {-1, -1};
    }
    // The parent turns the centre into window coordinates; a control without a parent keeps it as
    // it is. The casts truncate, so 99.7 gives 99.
    float x = control->getBounds().getCenterX();
    float y = control->getBounds().getCenterY();
    if (const vesk::SmartReference<vesk::Control> parent = control->getParent())
        parent->makeWorldSpace(x, y);
    return {static_cast<int>(x), static_cast<int>(y)};
}

} // namespace

// mRunner is constructed after mDriver, so the driver's callbacks into it may only run later, as
// they do in frame.
EditorHarness::EditorHarness(const std::vector<std::string>& arguments, UserSetup setup, Size size)
    : mSetup(setup), mDriver(
                         size[1], [this](const vesk::Input& input) { mRunner.update(input); },
                         [this](const vesk::Input& input) { mRunner.readInput(input); })
{
    // On a first start HOME is fresh and the XDG variables are unset; otherwise XDG_DATA_HOME is
    // fresh and preferences are prepared there.
    if (mSetup == USER_FRESH_HOME) {
        mEnvironment.set("HOME", mDataHome.path());
        mEnvironment.unset("XDG_DATA_HOME");
        mEnvironment.unset("XDG_CONFIG_HOME");
    } else {
        mEnvironment.set("XDG_DATA_HOME", mDataHome.path());
        EXPECT_TRUE(vesk::EditorRunner::preparePreferences(mDataHome.path(), mOutput.path()));
    }
    // Answers may be given for the boxes of the start.
    boxState().shown.clear();
    // Exits are cleared, but queued answers stay, since they are meant for this start.
    exitState().clear();
    // Installed before start, so the boxes and exits of the start are caught too.
    vesk::WindowSystem::setMessageBoxHandler(answerBox);
    vesk::ProcessExit::setHandler(recordExit);

    SDL_Window* window = GLTestEnvironment::window();
    SDL_SetWindowSize(window, size[0], size[1]);
    mWindow = std::make_unique<HarnessWindow>(window);
    EXPECT_TRUE(mRunner.start(*mWindow, arguments));
    // A first draw, so pixel and readBack have a frame at once.
    mRunner.draw();
}

EditorHarness::~EditorHarness()
{
    vesk::ProcessExit::setHandler(nullptr);
    vesk::WindowSystem::setMessageBoxHandler(nullptr);
    // Leftover answers fail the test and are dropped, so they cannot answer the boxes of a later
    // harness.
    EXPECT_TRUE(boxState().answers.empty()) << "answers left for boxes that were never shown";
    boxState().answers.clear();
    SDL_SetWindowSize(GLTestEnvironment::window(), GLTestEnvironment::sWidth, GLTestEnvironment::sHeight);
}

void EditorHarness::frame()
{
    mDriver.frame();
    mRunner.draw();
}

void EditorHarness::frames(int count)
{
    for (int i = 0; i < count; ++i)
        frame();
}

void EditorHarness::passTime(double seconds, int count)
{
    // For example, 2 seconds over 4 frames makes each frame 0.5 s; the earlier length is restored
    // afterwards.
    const double kept = mDriver.frameSeconds();
    mDriver.setFrameSeconds(seconds / count);
    frames(count);
    mDriver.setFrameSeconds(kept);
}

vesk::Editor& EditorHarness::editor()
{
    return mRunner.editor();
}

std::string EditorHarness::userFolder() const
{
    // A fresh home gives home + "/.local/share/Veskarin Corvane", a prepared setup gives
    // XDG_DATA_HOME + "/Veskarin Corvane".
    const char* const share = mSetup == USER_FRESH_HOME ? "/.local/share" : "";
    return mDataHome.path() + share + "/Veskarin Corvane";
}

void EditorHarness::answerNextBox(int result)
{
    boxState().answers.push_back(result);
}

const std::vector<std::string>& EditorHarness::boxes() const
{
    return boxState().shown;
}

const std::vector<int>& EditorHarness::exits()
{
    return exitState();
}

std::array<int, 2> EditorHarness::pointOf(const std::string& text) const
{
    const vesk::SmartReference<vesk::Control> root = vesk::GUI::getRoot();
    return centreOf(root ? findText(*root, text) : nullptr, "no visible control shows \"" + text + "\"");
}

std::array<int, 2> EditorHarness::pointAfter(const std::string& text) const
{
    const vesk::SmartReference<vesk::Control> root = vesk::GUI::getRoot();
    const vesk::Control* labelled = root ? findText(*root, text) : nullptr;
    return centreOf(labelled ? controlAfter(*labelled) : nullptr, "nothing follows a visible \"" + text + "\"");
}

std::array<int, 2> EditorHarness::rowPoint(const std::string& name)
{
    const vesk::Outline& outline = *editor().mOutlineWindow->getOutline();
    const vesk::SmartReference<vesk::SceneObject> object = editor().mScene->findObjectByName(name);
    // An unknown object makes row -1, so the scan below does not run and the test fails.
    const int row = object ? outline.rowOf(object.get()) : -1;
    // Across the row's middle, the span the outline calls the name.
    float first = -1.0f;
    float last = -1.0f;
    // y runs up from the outline's bottom edge: with height 400 and rows 20 high, row 2's middle
    // is at 400 - 2.5 * 20 = 350.
    const float y = outline.getBounds().getHeight() - (float(row) + 0.5f) * outline.getRowHeight();
    // Each unit across the width is turned into window space and asked of the outline; first and
    // last bound the span where it reports this object's name.
    for (float x = 0.0f; row >= 0 && x < outline.getBounds().getWidth(); x += 1.0f) {
        float worldX = x;
        float worldY = y;
        outline.makeWorldSpace(worldX, worldY);
        vesk::SceneObject* found = nullptr;
        float fraction = 0.0f;
        float iconX = 0.0f;
        int foundRow = 0;
        if (outline.find(worldX, worldY, found, fraction, iconX, foundRow) == vesk::Outline::ZONE_NAME &&
            found == object.get()) {
            first = first < 0.0f ? x : first;
            last = x;
        }
    }
    if (first < 0.0f) {
        ADD_FAILURE() << "no row of the outline names \"" << name << "\"";
        return {-1, -1};
    }
    // The middle of the span: first 40 and last 100 give 70.
    float x = (first + last) * 0.5f;
    float worldY = y;
    outline.makeWorldSpace(x, worldY);
    return {static_cast<int>(x), static_cast<int>(worldY)};
}

std::array<uint8_t, 4> EditorHarness::pixel(int x, int y) const
{
    return mRunner.pixel(x, y);
}

vesk::SmartReference<vesk::Image> EditorHarness::readBack() const
{
    return mRunner.readBack();
}

} // namespace corvane_test
