/*
 * Tests KeyShortcut through a probe control whose per-frame shortcut check counts each time the
 * shortcut applies. The cases drive SDL key and modifier state through a fresh frame driver. A
 * shortcut is judged against exactly the modifiers held on the frame its key goes down, with Cmd
 * and Ctrl treated as one, and a held key must not apply again on later frames. The last test
 * checks the text form, which names modifiers in Shift, Ctrl, Alt order before the key.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/gui/GUI.h"
#include "corvane/gui/KeyShortcut.h"
#include "support/GUIFrameTest.h"

using corvane_test::GUIFrameDriver;
using vesk::Control;
using vesk::Input;
using vesk::KeyShortcut;
using vesk::SmartReference;

namespace {

// Tests one shortcut against each frame's input, as menus do from their
// shortcut check.
class ShortcutProbe : public Control
{
public:
    // Called with each frame's input once the probe is root. It counts rather than flags, so a
    // second application would show up.
    void checkShortcutSelf(const Input& input) override
    {
        if (mShortcut.applied(input))
            ++mApplied;
    }

    KeyShortcut mShortcut;
    int mApplied = 0;
};

// Short names for the mask bits used in the case tables.
constexpr uint16_t SHIFT = KeyShortcut::KEY_SHORTCUT_SHIFT;
constexpr uint16_t CTRL = KeyShortcut::KEY_SHORTCUT_CTRL;
constexpr uint16_t ALT = KeyShortcut::KEY_SHORTCUT_ALT;
constexpr uint16_t CMD = KeyShortcut::KEY_SHORTCUT_CMD;
constexpr uint16_t NONE = KeyShortcut::KEY_SHORTCUT_NONE;

} // namespace

class KeyShortcutTest : public corvane_test::GUIFrameTest
{
};

// The shell holds both Ctrl and Cmd down while a physical Ctrl is held, so
// the modifier bits compare folded: Cmd and Ctrl are one modifier here.
TEST_F(KeyShortcutTest, AShortcutAppliesOnTheFrameItsKeyGoesDownWithExactlyItsModifiers)
{
    // Mask 0 is not NONE: with mask 0 even a bare Space fails, and so does a key of 0. An extra
    // held modifier such as Alt or Ctrl blocks a match, and Delete does not answer to Backspace.
    const struct {
        uint16_t mask;
        uint32_t key;
        uint16_t held; // SDL modifier state
        SDL_Keycode pressed;
        bool applies;
    } cases[] = {
        {CMD, Input::KEY_S, KMOD_LCTRL, SDLK_s, true},
        {CTRL, Input::KEY_S, KMOD_LCTRL, SDLK_s, true},
        {CTRL | CMD, Input::KEY_S, KMOD_LCTRL, SDLK_s, true},
        {CMD, Input::KEY_S, KMOD_NONE, SDLK_s, false},
        {CMD, Input::KEY_S, KMOD_LGUI, SDLK_s, false}, // Super sets nothing
        {SHIFT | CMD, Input::KEY_S, KMOD_LCTRL | KMOD_LSHIFT, SDLK_s, true},
        {SHIFT | CMD, Input::KEY_S, KMOD_LCTRL, SDLK_s, false},
        {SHIFT | CTRL, Input::KEY_S, KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT, SDLK_s, false},
        {ALT, Input::KEY_F4, KMOD_LALT, SDLK_F4, true},
        {ALT, Input::KEY_F4, KMOD_LALT | KMOD_LCTRL, SDLK_F4, false},
        {NONE, Input::KEY_DELETE, KMOD_NONE, SDLK_DELETE, true},
        {NONE, Input::KEY_DELETE, KMOD_LSHIFT, SDLK_DELETE, false},
        {NONE, Input::KEY_DELETE, KMOD_NONE, SDLK_BACKSPACE, false},
        {0, Input::KEY_SPACE, KMOD_NONE, SDLK_SPACE, false},
        {NONE, 0, KMOD_NONE, SDLK_SPACE, false},
    };
    // Each case builds its own probe and driver, so no key or modifier state carries over from the
    // previous case.
    for (const auto& entry : cases) {
        SmartReference<ShortcutProbe> probe = new ShortcutProbe;
        probe->mShortcut.mask = entry.mask;
        probe->mShortcut.key = entry.key;
        vesk::GUI::setRoot(probe);
        GUIFrameDriver driver;
        // The modifiers settle on a frame of their own before the key goes down.
        driver.holdModifiers(entry.held);
        driver.frame();
        driver.keyDown(entry.pressed);
        driver.frame();
        // Held from an earlier frame, the key does not apply again.
        driver.frame();
        EXPECT_EQ(probe->mApplied, entry.applies ? 1 : 0)
            << "mask " << entry.mask << " key " << entry.key << " held " << entry.held;
        // Reset drops the probe as root before the next case begins.
        vesk::GUI::reset();
    }
}

// A slow frame may receive a whole chord, modifier and all, in one batch.
TEST_F(KeyShortcutTest, AChordTappedBetweenTwoFramesAppliesOnce)
{
    const struct {
        const char* name;
        bool modifierFromEarlierFrame;
    } cases[] = {
        {"Ctrl held, S tapped", true},
        {"Ctrl and S both pressed and let go", false},
    };
    for (const auto& entry : cases) {
        SmartReference<ShortcutProbe> probe = new ShortcutProbe;
        // The shortcut is Ctrl plus S.
        probe->mShortcut = {CTRL, Input::KEY_S};
        vesk::GUI::setRoot(probe);
        GUIFrameDriver driver;
        driver.holdModifiers(KMOD_LCTRL);
        if (entry.modifierFromEarlierFrame)
            driver.frame();
        // The tap presses and releases S before any frame, and Ctrl is then let go too, so the
        // frame sees the whole chord already undone. The second frame checks that it does not
        // apply again.
        driver.tap(SDLK_s);
        driver.holdModifiers(KMOD_NONE);
        driver.frame();
        driver.frame();
        EXPECT_EQ(probe->mApplied, 1) << entry.name;
        vesk::GUI::reset();
    }
}

TEST_F(KeyShortcutTest, TheTextNamesCmdAsCtrlAndOnlyOnce)
{
    const struct {
        uint16_t mask;
        uint32_t key;
        const char* text;
    } cases[] = {
        {SHIFT | CTRL, Input::KEY_S, "Shift+Ctrl+S"},
        {SHIFT | CMD, Input::KEY_S, "Shift+Ctrl+S"},
        {CMD, Input::KEY_Z, "Ctrl+Z"},
        {CTRL | CMD, Input::KEY_Z, "Ctrl+Z"},
        {SHIFT | CTRL | ALT, Input::KEY_F4, "Shift+Ctrl+Alt+F4"},
        {NONE, Input::KEY_DELETE, "Del"},
        {0, Input::KEY_SPACE, "Space"},
        {CTRL, 0, ""},
    };
    for (const auto& entry : cases) {
        std::string text = ">";
        // toString appends to the string it is given, so the leading > must survive. A key of 0
        // appends nothing even with Ctrl in the mask, and both NONE and mask 0 give the bare key
        // name.
        KeyShortcut{entry.mask, entry.key}.toString(text);
        EXPECT_EQ(text, std::string(">") + entry.text) << entry.mask << " " << entry.key;
    }
}
