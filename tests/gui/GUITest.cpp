/*
 * Drives the GUI's event dispatch frame by frame through GUIFrameDriver and compares, line by
 * line, the events RecordingControl writes to a shared log. Most behaviour sits in one table: each
 * DispatchCase builds the same fresh tree with makeTree, runs its set-up frames, clears the log,
 * runs the frames under test and compares the log, filtered when asked, with the expected lines.
 * After each case GUI::reset must leave no control alive, which RecordingControl::sLive counts.
 * Further tests cover focus changes, a control removed from the tree while it keeps a role,
 * handlers that remove parts of the tree mid-dispatch, and the clock step that animation sees.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corvane/gui/GUI.h"
#include "corvane/platform/core/AppClock.h"
#include "support/GUIFrameTest.h"

using corvane_test::GUIFrameDriver;
using corvane_test::RecordingControl;
using vesk::Control;
using vesk::GUI;
using vesk::SmartReference;

namespace {

using corvane_test::LEFT;
// Log lines print the button as 0 for left, 1 for middle and 2 for right.
constexpr uint32_t MIDDLE = Control::MOUSE_BUTTON_MIDDLE;
constexpr uint32_t RIGHT = Control::MOUSE_BUTTON_RIGHT;

// The tree every dispatch case runs on, in window points (the window is
// 500 x 400; the root covers 400 x 300 of it, so (450, 50) hits nothing):
//   root (0, 0)-(400, 300)
//     a (10, 10)-(110, 110)      takes Tab focus
//     b (200, 10)-(300, 110)     takes Tab focus
//     c (10, 150)-(110, 200)
//     panel (200, 150)-(300, 250)
//       inner (210, 160)-(250, 200) in the window
//       popup (350, 150)-(390, 190) in the window: outside the panel
//     menu (320, 10)-(390, 110)  steals drags
struct Tree {
    // Plain pointers for naming controls in cases; they point into the tree installed as the GUI
    // root.
    RecordingControl* root;
    RecordingControl* a;
    RecordingControl* b;
    RecordingControl* c;
    RecordingControl* panel;
    RecordingControl* inner;
    RecordingControl* popup;
    RecordingControl* menu;
};

Tree makeTree(RecordingControl::Log& log)
{
    Tree tree;
    // Child coordinates are relative to the parent, so inner at (10, 10)-(50, 50) inside panel
    // lands at (210, 160)-(250, 200) in the window.
    SmartReference<RecordingControl> root = new RecordingControl("root", log, 0, 0, 400, 300);
    tree.root = root.get();
    auto child = [&log](RecordingControl* parent, const char* name, float x0, float y0, float x1, float y1) {
        RecordingControl* control = new RecordingControl(name, log, x0, y0, x1, y1);
        parent->add(SmartReference<Control>(control));
        return control;
    };
    tree.a = child(tree.root, "a", 10, 10, 110, 110);
    tree.b = child(tree.root, "b", 200, 10, 300, 110);
    tree.c = child(tree.root, "c", 10, 150, 110, 200);
    tree.panel = child(tree.root, "panel", 200, 150, 300, 250);
    tree.inner = child(tree.panel, "inner", 10, 10, 50, 50);
    tree.popup = child(tree.panel, "popup", 150, 0, 190, 40);
    tree.menu = child(tree.root, "menu", 320, 10, 390, 110);
    tree.a->mTakesTabFocus = true;
    tree.b->mTakesTabFocus = true;
    // Popup priority lets popup be picked outside its parent's bounds and past an unpickable
    // parent, as later cases check.
    tree.popup->setPickPriority(Control::PICK_PRIORITY_POPUP);
    tree.menu->mStealsDrag = true;
    // Installing the root and then clearing the log keeps set-up events out of every case.
    GUI::setRoot(root);
    log.clear();
    return tree;
}

struct DispatchCase {
    const char* name;
    // Flags of the tree, then frames whose events are not checked.
    std::function<void(Tree&, GUIFrameDriver&)> before;
    // The frames whose events are checked.
    std::function<void(Tree&, GUIFrameDriver&)> frames;
    std::vector<std::string> expected;
    // Only the events whose lines contain this text are checked (null: all).
    const char* only = nullptr;
};

// Set-up for cases that start from a fresh tree with the pointer left untouched.
void nothing(Tree&, GUIFrameDriver&) {}

// Hovers a, then clicks it: a has the focus and the mouse over it.
void clickA(Tree&, GUIFrameDriver& driver)
{
    driver.moveTo(60, 60);
    driver.frame();
    // Press and release in the same frame: a takes the focus on the press.
    driver.press(LEFT, 60, 60);
    driver.release(LEFT, 60, 60);
    driver.frame();
}

void hoverA(Tree&, GUIFrameDriver& driver)
{
    driver.moveTo(60, 60);
    driver.frame();
}

} // namespace

// mLog and mDriver come from GUIFrameTest.
class GUIDispatchTest : public corvane_test::GUIFrameTest
{
};

TEST_F(GUIDispatchTest, TheFramesOfEachCaseReachTheControlsTheyShould)
{
    const DispatchCase cases[] = {
        {"a press and release in one frame: focus, down, up", hoverA,
         [](Tree&, GUIFrameDriver& d) {
             d.press(LEFT, 60, 60);
             d.release(LEFT, 60, 60);
             d.frame();
         },
         {"a setFocused 1", "a mouseDown 0 60 60", "a mouseUp 0 60 60"}},
        {"the capture gets the release wherever the pointer is", hoverA,
         [](Tree&, GUIFrameDriver& d) {
             d.press(LEFT, 60, 60);
             d.frame();
             // With the button held, the move reaches a as mouseDrag with a step of 190, even over
             // b.
             d.moveTo(250, 60);
             d.frame();
             d.release(LEFT, 250, 60);
             d.frame();
         },
         {"a setFocused 1", "a mouseDown 0 60 60", "a mouseDrag 0 250 60 190 0", "a mouseUp 0 250 60"}},
        {"a press on nothing leaves the focus and sends no release", clickA,
         [](Tree&, GUIFrameDriver& d) {
             // Nothing lies under (450, 50): no control hears the press or the release, and a
             // keeps focus and hover.
             d.press(LEFT, 450, 50);
             d.frame();
             d.release(LEFT, 450, 50);
             d.frame();
         },
         {}},
        {"a press on nothing drops the capture an earlier press took", hoverA,
         [](Tree&, GUIFrameDriver& d) {
             // The right button captures a but gives it no focus.
             d.press(RIGHT, 60, 60);
             d.frame();
             // The press on nothing drops that capture, so nobody hears the release.
             d.press(RIGHT, 450, 50);
             d.frame();
             d.release(RIGHT, 450, 50);
             d.frame();
         },
         {"a mouseDown 2 60 60"}},
        {"middle and right presses never move the focus", clickA,
         [](Tree&, GUIFrameDriver& d) {
             d.moveTo(250, 60);
             d.frame();
             // The middle and right presses reach b but do not take the focus from a.
             d.press(MIDDLE, 250, 60);
             d.press(RIGHT, 250, 60);
             d.frame();
         },
         {"a setMouseOver 0", "b setMouseOver 1", "b mouseMove 250 60 190 0", "b mouseDown 1 250 60",
          "b mouseDown 2 250 60"}},
        {"hover moves from control to control", hoverA,
         [](Tree&, GUIFrameDriver& d) {
             d.moveTo(250, 60);
             d.frame();
             // Mouse moves report the position and the step since the last one: 10, 10 here.
             d.moveTo(260, 70);
             d.frame();
         },
         {"a setMouseOver 0", "b setMouseOver 1", "b mouseMove 250 60 190 0", "b mouseMove 260 70 10 10"}},
        {"a drag over a control that does not steal stays with its control", hoverA,
         [](Tree&, GUIFrameDriver& d) {
             d.press(LEFT, 60, 60);
             d.frame();
             // b does not steal drags, so a keeps the capture and b gets no hover.
             d.moveTo(250, 60);
             d.frame();
             d.moveTo(251, 60);
             d.frame();
         },
         {"a setFocused 1", "a mouseDown 0 60 60", "a mouseDrag 0 250 60 190 0", "a mouseDrag 0 251 60 1 0"}},
        {"a drag onto a control that steals hands the capture over", hoverA,
         [](Tree&, GUIFrameDriver& d) {
             d.press(LEFT, 60, 60);
             d.frame();
             // Over menu, which steals drags, a gets mouseUp at once, and menu takes the capture,
             // receiving the drag and later the release.
             d.moveTo(350, 60);
             d.frame();
             d.release(LEFT, 350, 60);
             d.frame();
         },
         {"a setFocused 1", "a mouseDown 0 60 60", "a setMouseOver 0", "menu setMouseOver 1",
          "menu mouseMove 350 60 290 0", "a mouseUp 0 350 60", "menu mouseDrag 0 350 60 290 0",
          "menu mouseUp 0 350 60"}},
        {"a frame without movement sends no drag while a button is held", hoverA,
         [](Tree&, GUIFrameDriver& d) {
             d.press(LEFT, 60, 60);
             d.frame();
             // A second frame with the button still held and no movement sends nothing.
             d.frame();
         },
         {"a setFocused 1", "a mouseDown 0 60 60"}},
        {"the wheel goes to the control under the pointer, then up its parents",
         [](Tree& t, GUIFrameDriver& d) {
             // panel takes wheel events and so ends the climb before root.
             t.panel->mTakesWheel = true;
             d.moveTo(220, 170);
             d.frame();
         },
         [](Tree&, GUIFrameDriver& d) {
             // One wheel unit arrives as 10.
             d.wheel(1.0f);
             d.frame();
         },
         {"inner scrollWheel 10", "panel scrollWheel 10"}},
        {"a wheel nobody takes climbs to the root", hoverA,
         [](Tree&, GUIFrameDriver& d) {
             // Nobody takes it, so the −20 climbs from a straight to root, its parent.
             d.wheel(-2.0f);
             d.frame();
         },
         {"a scrollWheel -20", "root scrollWheel -20"}},
        {"keys go to the focus, then up its parents until one takes them",
         [](Tree& t, GUIFrameDriver& d) {
             // The click focuses inner; panel takes keys, so the key stops there.
             t.panel->mTakesKeys = true;
             d.press(LEFT, 220, 170);
             d.release(LEFT, 220, 170);
             d.frame();
         },
         [](Tree&, GUIFrameDriver& d) {
             d.keyDown(SDLK_x);
             // The text goes to the focus alone and does not climb.
             d.type("x");
             d.frame();
             // Holding the key through a second frame repeats nothing, and the key-up sends
             // nothing.
             d.frame();
             d.keyUp(SDLK_x);
             d.frame();
         },
         {"inner focusedInputKey X", "panel focusedInputKey X", "inner focusedInputText x"}},
        {"the clicks and keys of one slow frame arrive in their order, at their places",
         [](Tree& t, GUIFrameDriver& d) {
             t.a->mTakesKeys = true;
             t.b->mTakesKeys = true;
             hoverA(t, d);
         },
         [](Tree&, GUIFrameDriver& d) {
             // All of this lands in one frame, yet each event is handled in order at its own
             // place: the second click moves the focus to b, so the y key goes to b.
             d.press(LEFT, 60, 60);
             d.release(LEFT, 60, 60);
             d.tap(SDLK_x);
             d.type("x");
             d.moveTo(250, 60);
             d.press(LEFT, 250, 60);
             d.release(LEFT, 250, 60);
             d.tap(SDLK_y);
             d.frame();
         },
         {"a setFocused 1", "a mouseDown 0 60 60", "a mouseUp 0 60 60", "a focusedInputKey X",
          "a focusedInputText x", "a setMouseOver 0", "b setMouseOver 1", "b mouseMove 250 60 190 0", "a setFocused 0", "b setFocused 1",
          "b mouseDown 0 250 60", "b mouseUp 0 250 60", "b focusedInputKey Y"}},
        {"without a focus no key is offered", nothing,
         [](Tree&, GUIFrameDriver& d) {
             // With no focus, no control is offered the key or the text.
             d.keyDown(SDLK_x);
             d.type("x");
             d.frame();
         },
         {}},
        {"Tab moves the focus to the next sibling that takes it, wrapping", clickA,
         [](Tree&, GUIFrameDriver& d) {
             // a does not take keys, so Tab climbs to root and the focus then moves to b; the
             // key-up does nothing, and the next Tab wraps from b back to a.
             d.keyDown(SDLK_TAB);
             d.frame();
             d.keyUp(SDLK_TAB);
             d.frame();
             d.keyDown(SDLK_TAB);
             d.frame();
         },
         {"a focusedInputKey Tab", "root focusedInputKey Tab", "a setFocused 0", "b setFocused 1",
          "b focusedInputKey Tab", "root focusedInputKey Tab", "b setFocused 0", "a setFocused 1"}},
        {"Shift+Tab from the first wraps to the last that takes focus",
         [](Tree& t, GUIFrameDriver& d) {
             t.c->mTakesTabFocus = true;
             clickA(t, d);
             // Shift stays held from here on, so the next Tab goes backward.
             d.holdModifiers(KMOD_LSHIFT);
             d.frame();
         },
         [](Tree&, GUIFrameDriver& d) {
             // Backward from a, the first of a, b and c that take Tab focus, the focus wraps to c.
             d.keyDown(SDLK_TAB);
             d.frame();
         },
         {"a focusedInputKey Tab", "root focusedInputKey Tab", "a setFocused 0", "c setFocused 1"}},
        {"Tab cycles even when the focus consumed it",
         [](Tree& t, GUIFrameDriver& d) {
             t.a->mTakesKeys = true;
             clickA(t, d);
         },
         [](Tree&, GUIFrameDriver& d) {
             // a consumes the Tab, so root never sees it, yet the focus still moves.
             d.keyDown(SDLK_TAB);
             d.frame();
         },
         {"a focusedInputKey Tab", "a setFocused 0", "b setFocused 1"}},
        {"Tab with no other sibling taking focus leaves the focus",
         [](Tree& t, GUIFrameDriver& d) {
             t.inner->mTakesKeys = true;
             // A press alone focuses inner; its only sibling, popup, does not take Tab focus.
             d.press(LEFT, 220, 170);
             d.frame();
         },
         [](Tree&, GUIFrameDriver& d) {
             d.keyDown(SDLK_TAB);
             // inner takes keys, so the climb stops there, and the focus stays.
             d.frame();
         },
         {"inner focusedInputKey Tab"}},
        {"a drop goes to the control under its point, then up its parents",
         [](Tree& t, GUIFrameDriver&) { t.panel->mTakesDrops = true; },
         [](Tree&, GUIFrameDriver& d) {
             // inner does not take drops but panel does, so the climb stops at panel.
             d.drop("/tmp/model.obj", 220, 170);
             d.frame();
         },
         {"inner dropFile /tmp/model.obj 220 170", "panel dropFile /tmp/model.obj 220 170"}},
        {"a drop that hits nothing, or comes from the desktop, starts at the root", nothing,
         [](Tree&, GUIFrameDriver& d) {
             // A desktop drop has no point and is logged at −1, −1.
             d.drop("/tmp/outside.obj", 450, 50);
             d.dropFromDesktop("/tmp/desktop.obj");
             d.frame();
         },
         {"root dropFile /tmp/outside.obj 450 50", "root dropFile /tmp/desktop.obj -1 -1"}},
        {"a hidden control and everything under a hidden one are never picked",
         [](Tree& t, GUIFrameDriver&) {
             // a is hidden itself; hiding panel hides inner and popup with it.
             t.a->setHidden(true);
             t.panel->setHidden(true);
         },
         [](Tree&, GUIFrameDriver& d) {
             // Right presses over a, inner and popup: root gets each of them.
             for (const int x : {60, 220, 360}) {
                 const int y = x == 60 ? 60 : 170;
                 d.press(RIGHT, x, y);
                 d.release(RIGHT, x, y);
                 d.frame();
             }
         },
         {"root mouseDown 2 60 60", "root mouseDown 2 220 170", "root mouseDown 2 360 170"}, "mouseDown"},
        {"an unpickable container hides its subtree from ordinary picks only",
         [](Tree& t, GUIFrameDriver&) { t.panel->setPickable(false); },
         [](Tree&, GUIFrameDriver& d) {
             // With panel unpickable, a press on inner reaches root, while popup, picked by its
             // priority, still gets its own.
             for (int x : {220, 360}) {
                 d.press(RIGHT, x, 170);
                 d.release(RIGHT, x, 170);
                 d.frame();
             }
         },
         {"root mouseDown 2 220 170", "popup mouseDown 2 360 170"}, "mouseDown"},
        {"a popup is found outside its parent's bounds", nothing,
         [](Tree&, GUIFrameDriver& d) {
             // The pointer starts at (0, 0), so the first move reports a step equal to the
             // position.
             d.moveTo(360, 170);
             d.frame();
         },
         {"popup setMouseOver 1", "popup mouseMove 360 170 360 170"}},
        {"every control gets the shortcut check and animation, hidden ones too",
         [](Tree& t, GUIFrameDriver&) {
             // Only these controls log their per-frame calls; every shortcut check comes before
             // any animation, each in tree order.
             t.panel->setHidden(true);
             t.panel->mLogsFrameCalls = true;
             t.inner->mLogsFrameCalls = true;
             t.menu->mLogsFrameCalls = true;
         },
         [](Tree&, GUIFrameDriver& d) { d.frame(); },
         {"panel checkShortcutSelf", "inner checkShortcutSelf", "menu checkShortcutSelf", "panel animateSelf",
          "inner animateSelf", "menu animateSelf"}},
    };
    for (const DispatchCase& entry : cases) {
        {
            // Tree and driver live in an inner scope, so both are gone before GUI::reset.
            Tree tree = makeTree(mLog);
            GUIFrameDriver driver;
            entry.before(tree, driver);
            // Drops everything the set-up frames logged.
            mLog.clear();
            entry.frames(tree, driver);
            RecordingControl::Log checked;
            for (const std::string& line : mLog) {
                // A null only keeps every line.
                if (!entry.only || line.find(entry.only) != std::string::npos)
                    checked.push_back(line);
            }
            EXPECT_EQ(checked, entry.expected) << entry.name;
        }
        GUI::reset();
        mLog.clear();
        // Zero live controls shows that reset freed the whole tree; ASSERT stops at the first case
        // that leaks.
        ASSERT_EQ(RecordingControl::sLive, 0) << entry.name;
    }
}

TEST_F(GUIDispatchTest, FocusChangesTellTheOldAndTheNewFocus)
{
    Tree tree = makeTree(mLog);
    GUI::setFocus(SmartReference<Control>(tree.a));
    // Focusing the control that already has the focus still reports setFocused 1.
    GUI::setFocus(SmartReference<Control>(tree.a));
    GUI::setFocus(SmartReference<Control>(tree.b));
    // An empty reference clears the focus and tells b.
    GUI::setFocus(SmartReference<Control>());
    EXPECT_EQ(mLog, (RecordingControl::Log{"a setFocused 1", "a setFocused 1", "a setFocused 0", "b setFocused 1",
                                           "b setFocused 0"}));
    EXPECT_FALSE(GUI::getFocus());

    // A new root, even the same one, clears the focus.
    GUI::setFocus(SmartReference<Control>(tree.a));
    mLog.clear();
    // Setting the same root again still clears the focus.
    GUI::setRoot(GUI::getRoot());
    EXPECT_EQ(mLog, RecordingControl::Log{"a setFocused 0"});
    EXPECT_FALSE(GUI::getFocus());
}

TEST_F(GUIDispatchTest, AControlRemovedFromTheTreeKeepsTheEventsOfItsRoles)
{
    Tree tree = makeTree(mLog);
    mDriver.moveTo(60, 60);
    // The press captures and focuses a.
    mDriver.press(LEFT, 60, 60);
    mDriver.frame();
    // Once out of the tree, a still gets the release of its capture and stays the focus.
    tree.a->removeSelf();
    mLog.clear();
    mDriver.release(LEFT, 60, 60);
    mDriver.frame();
    EXPECT_EQ(mLog, RecordingControl::Log{"a mouseUp 0 60 60"});
    EXPECT_EQ(GUI::getFocus().get(), tree.a);
}

namespace {

// Pairs an event name that inner logs with the frames that make dispatch call it.
struct RemovalTrigger {
    // The event of inner whose handler removes something.
    const char* event;
    // Frames before the handler is armed, then the frames that raise it.
    std::function<void(GUIFrameDriver&)> before;
    std::function<void(GUIFrameDriver&)> frames;
};

void hoverInner(GUIFrameDriver& d)
{
    d.moveTo(220, 170);
    d.frame();
}

// Hovers inner, then clicks it within one frame so that it takes the focus.
void focusInner(GUIFrameDriver& d)
{
    hoverInner(d);
    d.press(LEFT, 220, 170);
    d.release(LEFT, 220, 170);
    d.frame();
}

void plainFrame(GUIFrameDriver& d)
{
    d.frame();
}

} // namespace

// A handler may remove its own control, its parent or the whole tree during
// any call that dispatch makes; the control being called, and the walk it is
// part of, must not run on freed memory (AddressSanitizer watches).
TEST_F(GUIDispatchTest, HandlersMayRemoveTheirControlItsParentOrTheRootDuringAnyCall)
{
    // Twelve triggers times three removals give 36 runs, each on a fresh tree.
    const RemovalTrigger triggers[] = {
        {"mouseDown", hoverInner,
         [](GUIFrameDriver& d) {
             d.press(LEFT, 220, 170);
             d.release(LEFT, 220, 170);
             d.frame();
         }},
        {"mouseUp", hoverInner,
         [](GUIFrameDriver& d) {
             d.press(LEFT, 220, 170);
             d.frame();
             d.release(LEFT, 220, 170);
             d.frame();
         }},
        {"mouseDrag", hoverInner,
         [](GUIFrameDriver& d) {
             d.press(LEFT, 220, 170);
             d.frame();
             d.moveTo(225, 175);
             d.frame();
             // The second move drags off inner over a while inner keeps the capture.
             d.moveTo(60, 60);
             d.frame();
         }},
        {"mouseMove", plainFrame, hoverInner},
        {"setMouseOver", plainFrame,
         [](GUIFrameDriver& d) {
             hoverInner(d);
             d.moveTo(60, 60);
             d.frame();
         }},
        {"setFocused", plainFrame,
         [](GUIFrameDriver& d) {
             focusInner(d);
             d.press(LEFT, 60, 60);
             d.frame();
         }},
        {"scrollWheel", hoverInner,
         [](GUIFrameDriver& d) {
             d.wheel(1.0f);
             d.frame();
         }},
        {"focusedInputKey", focusInner,
         [](GUIFrameDriver& d) {
             d.keyDown(SDLK_TAB);
             d.frame();
         }},
        {"focusedInputText", focusInner,
         [](GUIFrameDriver& d) {
             d.keyDown(SDLK_x);
             d.type("x");
             d.frame();
         }},
        {"dropFile", plainFrame,
         [](GUIFrameDriver& d) {
             d.drop("/tmp/a.obj", 220, 170);
             d.frame();
         }},
        {"checkShortcutSelf", plainFrame, plainFrame},
        {"animateSelf", plainFrame, plainFrame},
    };
    const struct {
        const char* name;
        std::function<void(RecordingControl*)> remove;
    } removals[] = {
        {"itself", [](RecordingControl* inner) { inner->removeSelf(); }},
        {"its parent",
         [](RecordingControl* inner) {
             // Removing panel takes inner out of the tree with it.
             SmartReference<Control> parent = inner->getParent();
             if (parent)
                 parent->removeSelf();
         }},
        {"the root", [](RecordingControl*) { GUI::setRoot(SmartReference<Control>()); }},
    };
    for (const RemovalTrigger& trigger : triggers) {
        for (const auto& removal : removals) {
            {
                Tree tree = makeTree(mLog);
                GUIFrameDriver driver;
                trigger.before(driver);
                bool removed = false;
                RecordingControl* inner = tree.inner;
                const std::string event = trigger.event;
                // Runs on every event inner logs and removes once, at the first match; after that
                // it does nothing, so the later frames run undisturbed on what is left.
                tree.inner->mAction = [&removed, inner, event, &removal](const std::string& happened) {
                    if (removed || happened != event)
                        return;
                    removed = true;
                    removal.remove(inner);
                };
                trigger.frames(driver);
                EXPECT_TRUE(removed) << trigger.event << " removing " << removal.name;
                // The frames after a removal run on what is left.
                driver.moveTo(100, 100);
                driver.frame();
            }
            GUI::reset();
            mLog.clear();
            // A removal mid-dispatch must still let reset free every control.
            ASSERT_EQ(RecordingControl::sLive, 0) << trigger.event << " removing " << removal.name;
        }
    }
}

// Animating widgets read the frame's clock step; the driver ticks the clock
// by one frame before each update.
TEST_F(GUIDispatchTest, AnimationSeesTheClockStepOfItsFrame)
{
    Tree tree = makeTree(mLog);
    float step = -1.0f;
    // Records AppClock::Step while inner animates during the frame's update.
    tree.inner->mAction = [&step](const std::string& event) {
        if (event == "animateSelf")
            step = vesk::AppClock::Step;
    };
    mDriver.frame();
    // The step is one frame of the driver's clock.
    EXPECT_NEAR(step, GUIFrameDriver::sFrameSeconds, 1e-6);
}
