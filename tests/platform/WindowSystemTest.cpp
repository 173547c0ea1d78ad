/*
 * Tests WindowSystem's mouse cursor stack, its dialog boxes and the clipboard. The fixture
 * installs recordBox through setMessageBoxHandler, so dialogs are checked without a screen.
 * recordBox copies what would be shown into sBox and answers as sBox says, which lets button
 * lists, titles and results be compared directly. Each test starts and ends with an empty cursor
 * stack. The handler and ModalScope's input are both process-wide, so they are cleared after each
 * test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "corvane/platform/Input.h"
#include "corvane/platform/ModalScope.h"
#include "corvane/platform/WindowSystem.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/ScopedEnvironment.h"

using corvane_test::FakePrograms;
using corvane_test::LogRecorder;
using corvane_test::ScopedEnvironment;
using vesk::WindowSystem;

namespace {

// Pops until popMouseCursor returns false, which happens once only the base cursor is left.
void emptyCursorStack()
{
    while (WindowSystem::popMouseCursor()) {
    }
}

struct ShownButton {
    std::string text;
    int id;
    Uint32 flags;
    // Compares all three fields so EXPECT_EQ can compare whole button lists.
    bool operator==(const ShownButton& other) const
    {
        return text == other.text && id == other.id && flags == other.flags;
    }
};

// What the last box showed, and how the stand-in user answers it.
struct BoxRecord {
    std::string title;
    std::string message;
    Uint32 flags = 0;
    std::vector<ShownButton> buttons;
    int pressIndex = 0;  // -1 closes the box
    // Returned by the handler; only when it is 0 is an answer written to buttonId.
    int status = 0;
} sBox;

// Takes the box's data and gives back the pressed button's id through buttonId. pressIndex is an
// index into the shown buttons and is mapped to that button's id, with -1 meaning the box was
// closed. Cases keep pressIndex within the list.
int recordBox(const SDL_MessageBoxData* data, int* buttonId)
{
    sBox.title = data->title;
    sBox.message = data->message;
    sBox.flags = data->flags;
    sBox.buttons.clear();
    for (int i = 0; i < data->numbuttons; ++i)
        sBox.buttons.push_back({data->buttons[i].text, data->buttons[i].buttonid, data->buttons[i].flags});
    if (sBox.status == 0)
        *buttonId = sBox.pressIndex < 0 ? -1 : data->buttons[sBox.pressIndex].buttonid;
    return sBox.status;
}

class WindowSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        emptyCursorStack();
        // Resets the answer to the first button, status 0, before each test.
        sBox = BoxRecord();
        WindowSystem::setMessageBoxHandler(&recordBox);
    }
    void TearDown() override
    {
        emptyCursorStack();
        WindowSystem::setMessageBoxHandler(nullptr);
        vesk::ModalScope::setInput(nullptr);
    }
};

constexpr Uint32 RETURN_KEY = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr Uint32 ESCAPE_KEY = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

} // namespace

TEST_F(WindowSystemTest, CursorStackHoldsThirtyAboveTheBase)
{
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_ARROW);
    // 29 hand cursors and one busy cursor fill the 30 places above the arrow, so the next push is
    // refused and busy stays on top.
    for (int i = 0; i < 29; ++i)
        ASSERT_TRUE(WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_HAND));
    ASSERT_TRUE(WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_BUSY));
    EXPECT_FALSE(WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_TEXT));
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_BUSY);
    ASSERT_TRUE(WindowSystem::popMouseCursor());
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_HAND);
    int pops = 1;
    while (WindowSystem::popMouseCursor())
        ++pops;
    // pops starts at 1 for the pop already done, so 30 in all. The arrow base is never popped.
    EXPECT_EQ(pops, 30);
    EXPECT_FALSE(WindowSystem::popMouseCursor());
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_ARROW);
}

TEST_F(WindowSystemTest, CursorsOutsideTheTableAreRefused)
{
    // Index 9 lies outside the cursor table and is refused; nothing was pushed, so the pop fails
    // too.
    EXPECT_FALSE(WindowSystem::pushMouseCursor(static_cast<WindowSystem::MouseCursor>(9)));
    EXPECT_FALSE(WindowSystem::popMouseCursor());
    EXPECT_TRUE(WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_NOT_ALLOWED));
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_NOT_ALLOWED);
    // A value outside the table shows the arrow and leaves the stack alone.
    WindowSystem::changeMouseCursor(static_cast<WindowSystem::MouseCursor>(42));
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_NOT_ALLOWED);
}

TEST_F(WindowSystemTest, StackCountsWhenTheWindowSystemMakesNoCursors)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // With SDL video up, every table entry still pushes and pops one for one. NOT_ALLOWED ends on
    // top, so it is the last entry in the table.
    for (uint32_t cursor = 0; cursor < WindowSystem::MOUSE_CURSOR_COUNT; ++cursor)
        EXPECT_TRUE(WindowSystem::pushMouseCursor(static_cast<WindowSystem::MouseCursor>(cursor)));
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_NOT_ALLOWED);
    for (uint32_t cursor = 0; cursor < WindowSystem::MOUSE_CURSOR_COUNT; ++cursor)
        EXPECT_TRUE(WindowSystem::popMouseCursor());
    EXPECT_FALSE(WindowSystem::popMouseCursor());
}

TEST_F(WindowSystemTest, DialogTypesShowTheirButtonsInOrder)
{
    // Buttons are listed in this order. The first, with id 1, takes the return key, Cancel has id
    // -1 and the escape key, and No has id 0 and no key.
    const struct { WindowSystem::DialogType type; std::vector<ShownButton> buttons; } cases[] = {
        {WindowSystem::DIALOG_OK, {{"Ok", 1, RETURN_KEY}}},
        {WindowSystem::DIALOG_OK_CANCEL, {{"Ok", 1, RETURN_KEY}, {"Cancel", -1, ESCAPE_KEY}}},
        {WindowSystem::DIALOG_YES_NO, {{"Yes", 1, RETURN_KEY}, {"No", 0, 0}}},
        {WindowSystem::DIALOG_YES_NO_CANCEL, {{"Yes", 1, RETURN_KEY}, {"No", 0, 0}, {"Cancel", -1, ESCAPE_KEY}}},
    };
    for (const auto& c : cases) {
        WindowSystem::dialogBox(c.type, "The scene has changed.", "Save changes?");
        EXPECT_EQ(sBox.buttons, c.buttons) << c.type;
        EXPECT_EQ(sBox.title, "Save changes?");
        EXPECT_EQ(sBox.message, "The scene has changed.");
        EXPECT_TRUE(sBox.flags & SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT);
    }
    // A null message and title reach the handler as empty strings.
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, nullptr, nullptr);
    EXPECT_EQ(sBox.title, "");
    EXPECT_EQ(sBox.message, "");
}

TEST_F(WindowSystemTest, DialogAnswersEachButtonAndClosing)
{
    // press is an index into the shown buttons and the result is that button's id. Closing the box
    // (-1) answers -1, the same as Cancel.
    const struct { WindowSystem::DialogType type; int press; int result; } cases[] = {
        {WindowSystem::DIALOG_OK, 0, 1},
        {WindowSystem::DIALOG_OK, -1, -1},
        {WindowSystem::DIALOG_OK_CANCEL, 0, 1},
        {WindowSystem::DIALOG_OK_CANCEL, 1, -1},
        {WindowSystem::DIALOG_OK_CANCEL, -1, -1},
        {WindowSystem::DIALOG_YES_NO, 0, 1},
        {WindowSystem::DIALOG_YES_NO, 1, 0},
        {WindowSystem::DIALOG_YES_NO, -1, -1},
        {WindowSystem::DIALOG_YES_NO_CANCEL, 0, 1},
        {WindowSystem::DIALOG_YES_NO_CANCEL, 1, 0},
        {WindowSystem::DIALOG_YES_NO_CANCEL, 2, -1},
        {WindowSystem::DIALOG_YES_NO_CANCEL, -1, -1},
    };
    for (const auto& c : cases) {
        sBox.pressIndex = c.press;
        EXPECT_EQ(WindowSystem::dialogBox(c.type, "m", "t"), c.result) << c.type << " " << c.press;
    }
}

TEST_F(WindowSystemTest, DialogThatCannotBeShownAnswersCancel)
{
    LogRecorder log;
    // A handler status of -1 means the box could not be shown; dialogBox then answers -1 and logs
    // one line naming the title.
    sBox.status = -1;
    EXPECT_EQ(WindowSystem::dialogBox(WindowSystem::DIALOG_YES_NO, "Discard?", "Quit"), -1);
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind from position 0 checks that the line starts with this text.
    EXPECT_EQ(log.lines()[0].rfind("could not show the message box 'Quit': ", 0), 0u);
}

TEST_F(WindowSystemTest, DialogWithNoWindowSystemAtAllAnswersCancel)
{
    // SDL falls back to running zenity for its boxes: take that away too.
    FakePrograms noPrograms;
    ScopedEnvironment environment;
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    // With no handler the box goes to SDL, which here has no display and no helper program, so
    // every dialog type answers -1.
    WindowSystem::setMessageBoxHandler(nullptr);
    for (auto type : {WindowSystem::DIALOG_YES_NO, WindowSystem::DIALOG_YES_NO_CANCEL, WindowSystem::DIALOG_OK_CANCEL})
        EXPECT_EQ(WindowSystem::dialogBox(type, "Discard the unsaved scene?", "New Scene"), -1);
}

TEST_F(WindowSystemTest, DialogReleasesKeysHeldWhenItOpened)
{
    vesk::Input input;
    vesk::ModalScope::setInput(&input);
    // The key is down when the box opens; the dialog releases it so it is not left held
    // afterwards.
    input.keys[vesk::Input::KEY_CTRL].down = true;
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, "m", "t");
    EXPECT_FALSE(input.keys[vesk::Input::KEY_CTRL].down);
}

TEST_F(WindowSystemTest, ClipboardTextRoundTrips)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string pasted = "unchanged";
    // A null string is refused.
    EXPECT_FALSE(WindowSystem::copyToClipboard(nullptr));
    ASSERT_TRUE(WindowSystem::copyToClipboard("@Tex \"a b.png\"\nline two"));
    ASSERT_TRUE(WindowSystem::pasteFromClipboard(pasted));
    EXPECT_EQ(pasted, "@Tex \"a b.png\"\nline two");
    // Copying empty text succeeds, but pasting reports false and leaves the output string as it
    // was.
    ASSERT_TRUE(WindowSystem::copyToClipboard(""));
    pasted = "unchanged";
    EXPECT_FALSE(WindowSystem::pasteFromClipboard(pasted));
    EXPECT_EQ(pasted, "unchanged");
}
