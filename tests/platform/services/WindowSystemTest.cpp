/*
 * Tests WindowSystem's cursor stack, dialog boxes and clipboard. SetUp installs recordBox as the
 * message box handler; it records what SDL's box would show and answers from sBox. Setting
 * sBox.status to -1 makes that box fail, so dialogBox turns to zenity, provided by FakePrograms
 * with a chosen exit status, output and error text whose arguments and input are read back.
 * LogRecorder captures what WindowSystem logs, and ScopedEnvironment sets display and locale
 * variables for one case. SetUp and TearDown empty the cursor stack and reset the handler and
 * Input, so every case starts alike.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/services/GLContextSaver.h"
#include "corvane/platform/services/ModalScope.h"
#include "corvane/platform/services/WindowSystem.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/RepeatedText.h"
#include "support/ScopedEnvironment.h"
#include "cpr/src/PixelFormat.h"

using corvane_test::FakePrograms;
using corvane_test::LogRecorder;
using corvane_test::ScopedEnvironment;
using vesk::Image;
using vesk::SmartReference;
using vesk::WindowSystem;
using Strings = std::vector<std::string>;

namespace {

using corvane_test::repeated;

// popMouseCursor returns false once only the base cursor is left, which ends the loop.
void emptyCursorStack()
{
    while (WindowSystem::popMouseCursor()) {
    }
}

// One button as the box received it, compared field by field so that whole button lists can be
// matched with EXPECT_EQ.
struct ShownButton {
    std::string text;
    int id;
    Uint32 flags;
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
    // What recordBox returns: 0 shows the box and presses pressIndex, and any other value fails
    // the box with an SDL error, as a window system that cannot show one would.
    int status = 0;
} sBox;

// Copies the title, message, flags and buttons out of SDL's data, then answers with the id of the
// button at pressIndex rather than the index, so the cases check how dialogBox maps ids to
// results.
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
    else
        SDL_SetError("no fonts for the box");
    return sBox.status;
}

class WindowSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        emptyCursorStack();
        // Resets every field a previous case changed, including status and pressIndex.
        sBox = BoxRecord();
        WindowSystem::setMessageBoxHandler(&recordBox);
    }
    void TearDown() override
    {
        emptyCursorStack();
        WindowSystem::setMessageBoxHandler(nullptr);
        // Dialog cases may point ModalScope at an Input on their stack.
        vesk::ModalScope::setInput(nullptr);
    }
};

// An 8-bit image whose pixel at (x, y), counted from the bottom row as the
// image stores it, holds B = 10x + y + seed, G = 100 + y, R = 200 + x, A = 50 + x + y.
SmartReference<Image> makePicture(uint32_t width, uint32_t height, uint8_t seed, uint8_t mipLevels = 1,
                                  uint16_t faces = 1)
{
    // Only level 0 of each face is filled; ClipboardPictureTakesLevelZeroOfFaceZero passes
    // mipLevels 0 and asserts that more than one level results.
    SmartReference<Image> image =
        Image::create(vesk::ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8, mipLevels, faces));
    for (uint16_t face = 0; face < faces; ++face) {
        // Rows are written in storage order, bottom row first, four bytes a pixel in BGRA order.
        // Example: seed 7, face 0, x 2, y 1 gives B 28, G 101, R 202, A 53.
        uint8_t* pixel = image->getPlane(0, face)->data;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x, pixel += 4) {
                // The face number is added to blue so faces differ; the casts wrap each value
                // modulo 256.
                pixel[0] = static_cast<uint8_t>(10 * x + y + seed + face);
                pixel[1] = static_cast<uint8_t>(100 + y);
                pixel[2] = static_cast<uint8_t>(200 + x);
                pixel[3] = static_cast<uint8_t>(50 + x + y);
            }
        }
    }
    return image;
}

// Decodes a PNG as RGBA rows, top row first; empty when it is no PNG.
std::vector<uint8_t> decodePicture(const std::string& png, uint32_t& width, uint32_t& height)
{
    // libpng's simplified reader needs the struct zeroed and its version set before begin_read.
    png_image picture = {};
    picture.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&picture, png.data(), png.size()))
        return {};
    // Asking for RGBA makes libpng convert whatever the PNG holds, so the checks can read fixed
    // four-byte pixels.
    picture.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(picture));
    // A row stride of 0 means packed rows of width times four bytes, top row first.
    if (!png_image_finish_read(&picture, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = picture.width;
    height = picture.height;
    return pixels;
}

// The arguments xclip is expected to get: the clipboard selection, the PNG type, and input read
// from standard input.
const std::vector<std::string> XCLIP_ARGUMENTS = {"-selection", "clipboard", "-t", "image/png", "-i"};

// The flags SDL uses to bind Return and Escape to a button.
constexpr Uint32 RETURN_KEY = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr Uint32 ESCAPE_KEY = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

} // namespace

// The base arrow plus thirty pushes fill the stack. Twenty-nine hands and a busy cursor succeed;
// the 31st push is refused and leaves the busy cursor on top.
TEST_F(WindowSystemTest, CursorStackHoldsThirtyAboveTheBase)
{
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_ARROW);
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
    // pops counts the pop above, so thirty pops bring back the arrow, and one more fails.
    EXPECT_EQ(pops, 30);
    EXPECT_FALSE(WindowSystem::popMouseCursor());
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_ARROW);
}

TEST_F(WindowSystemTest, CursorsOutsideTheTableAreRefused)
{
    // The case expects 9 to be refused, so the stack stays at its base, as the failed pop shows.
    EXPECT_FALSE(WindowSystem::pushMouseCursor(static_cast<WindowSystem::MouseCursor>(9)));
    EXPECT_FALSE(WindowSystem::popMouseCursor());
    EXPECT_TRUE(WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_NOT_ALLOWED));
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_NOT_ALLOWED);
    // A value outside the table shows the arrow and leaves the stack alone.
    WindowSystem::changeMouseCursor(static_cast<WindowSystem::MouseCursor>(42));
    // getMouseCursor reports the top of the stack, not what is on screen, so it still gives
    // NOT_ALLOWED.
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_NOT_ALLOWED);
}

TEST_F(WindowSystemTest, StackCountsWhenTheWindowSystemMakesNoCursors)
{
    // With the video subsystem up, making a cursor may still fail; each push must count all the
    // same, or the pops below would not balance.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (uint32_t cursor = 0; cursor < WindowSystem::MOUSE_CURSOR_COUNT; ++cursor)
        EXPECT_TRUE(WindowSystem::pushMouseCursor(static_cast<WindowSystem::MouseCursor>(cursor)));
    // The last cursor pushed is the top, and the case expects it to be NOT_ALLOWED, the last in
    // the table.
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_NOT_ALLOWED);
    for (uint32_t cursor = 0; cursor < WindowSystem::MOUSE_CURSOR_COUNT; ++cursor)
        EXPECT_TRUE(WindowSystem::popMouseCursor());
    EXPECT_FALSE(WindowSystem::popMouseCursor());
}

TEST_F(WindowSystemTest, DialogTypesShowTheirButtonsInOrder)
{
    const struct { WindowSystem::DialogType type; std::vector<ShownButton> buttons; } cases[] = {
        // Escape answers a box with one button as Return does.
        {WindowSystem::DIALOG_OK, {{"Ok", 1, RETURN_KEY | ESCAPE_KEY}}},
        {WindowSystem::DIALOG_OK_CANCEL, {{"Ok", 1, RETURN_KEY}, {"Cancel", -1, ESCAPE_KEY}}},
        {WindowSystem::DIALOG_YES_NO, {{"Yes", 1, RETURN_KEY}, {"No", 0, 0}}},
        {WindowSystem::DIALOG_YES_NO_CANCEL, {{"Yes", 1, RETURN_KEY}, {"No", 0, 0}, {"Cancel", -1, ESCAPE_KEY}}},
    };
    for (const auto& c : cases) {
        WindowSystem::dialogBox(c.type, "The scene has changed.", "Save changes?");
        // Button ids carry the results: 1 for Ok or Yes, 0 for No and -1 for Cancel, which the
        // next case sees dialogBox return.
        EXPECT_EQ(sBox.buttons, c.buttons) << c.type;
        EXPECT_EQ(sBox.title, "Save changes?");
        EXPECT_EQ(sBox.message, "The scene has changed.");
        // Buttons are laid out left to right, so they appear in list order.
        EXPECT_TRUE(sBox.flags & SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT);
    }
    // recordBox copies title and message into std::string, so null texts must reach the box as
    // empty strings.
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, nullptr, nullptr);
    EXPECT_EQ(sBox.title, "");
    EXPECT_EQ(sBox.message, "");
}

TEST_F(WindowSystemTest, DialogAnswersEachButtonAndClosing)
{
    // press is the index of the button pressed, or -1 to close the box; result is dialogBox's
    // answer. Closing gives -1 for every type, even DIALOG_OK, whose single button gives 1.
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

TEST_F(WindowSystemTest, DialogTheWindowSystemCannotShowIsShownByZenity)
{
    // The path is longer than a line, so it gets broken in the text, and it holds &, < and >,
    // which reach zenity as they are because it gets --no-markup.
    const std::string path = "/srv/scenes/" + std::string(70, 'a') + "/b & <i>c</i>.obj";
    // The message and the zenity arguments after the title.
    const struct {
        WindowSystem::DialogType type;
        std::string message;
        const char* title;
        Strings arguments;
    } cases[] = {
        {WindowSystem::DIALOG_OK, "Read \"" + path + "\": no model.", "Model Not Imported",
         {"--text=Model Not Imported\n\nRead \n\"/srv/scenes/" + std::string(70, 'a') +
              "/\nb & <i>c</i>.obj\": no model.",
          "--extra-button=Ok"}},
        {WindowSystem::DIALOG_OK_CANCEL, "Go on?", "Export", {"--text=Export\n\nGo on?", "--extra-button=Ok",
                                                             "--extra-button=Cancel"}},
        {WindowSystem::DIALOG_YES_NO, "Replace it?", "Replace File",
         {"--text=Replace File\n\nReplace it?", "--extra-button=Yes", "--extra-button=No"}},
        {WindowSystem::DIALOG_YES_NO_CANCEL, "Save changes?", "New Scene",
         {"--text=New Scene\n\nSave changes?", "--extra-button=Yes", "--extra-button=No", "--extra-button=Cancel"}},
    };
    // The box fails in SDL, so every dialog goes to zenity.
    sBox.status = -1;
    for (const auto& c : cases) {
        FakePrograms programs;
        programs.addRecorder("zenity", 1);
        LogRecorder log;
        WindowSystem::dialogBox(c.type, c.message.c_str(), c.title);
        // zenity gets the title twice, as the window title and at the head of the text, where a
        // blank line joins it to the message; each button follows as an extra button, in order.
        Strings expected = {"--question", "--switch", "--no-markup", "--no-wrap", "--icon-name=dialog-information",
                            std::string("--title=") + c.title};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        // Exactly one run is expected, with exactly these arguments.
        EXPECT_EQ(programs.runs("zenity"), std::vector<Strings>{expected}) << c.type;
        // Status 1 with no output is a box the user closed, so nothing is logged.
        EXPECT_TRUE(log.lines().empty()) << c.type;
    }
}

TEST_F(WindowSystemTest, EachAnswerOfZenityGivesItsResult)
{
    // The start of each failure line: SDL's error from recordBox, then how zenity ended.
    const std::string failed = "could not show the message box 'Quit': no fonts for the box; zenity ";
    const std::string noDisplay = "\n(zenity:4242): Gtk-WARNING **: 18:02:11.513: cannot open display: :99\n";
    const std::string notAvailable = "This option is not available. Please see --help for all possible usages.\n";
    const std::string gtkWarning =
        "(zenity:4242): Gtk-WARNING **: 18:02:11.513: Theme parsing error: gtk.css:68:35: 'font-feature-settings'";
    // Each row: zenity's exit status, its standard output, its standard error, dialogBox's answer,
    // and the one line expected in the log, or none.
    const struct {
        WindowSystem::DialogType type;
        int status;
        const char* output;
        std::string error;  // what zenity says on its standard error
        int result;
        std::string logged;
    } cases[] = {
        {WindowSystem::DIALOG_YES_NO_CANCEL, 1, "Yes\n", "", 1, ""},
        {WindowSystem::DIALOG_YES_NO_CANCEL, 1, "No\n", "", 0, ""},
        {WindowSystem::DIALOG_YES_NO_CANCEL, 1, "Cancel\n", "", -1, ""},
        // Closed, or Escape: no button's label, and nothing said.
        {WindowSystem::DIALOG_YES_NO_CANCEL, 1, "", "", -1, ""},
        {WindowSystem::DIALOG_YES_NO, 1, "Yes\n", "", 1, ""},
        {WindowSystem::DIALOG_YES_NO, 1, "No", "", 0, ""},
        {WindowSystem::DIALOG_YES_NO, 1, "", "", -1, ""},
        {WindowSystem::DIALOG_YES_NO, 1, "no\n", "", -1, ""},
        {WindowSystem::DIALOG_YES_NO, 1, "Cancel\n", "", -1, ""},
        {WindowSystem::DIALOG_YES_NO, 1, "No\nYes\n", "", -1, ""},
        // A button was chosen: what else zenity said does not matter.
        {WindowSystem::DIALOG_YES_NO, 1, "No\n", "Gtk-Message: 18:02:11.513: a warning\n", 0, ""},
        {WindowSystem::DIALOG_YES_NO, 1, "Yes\n", noDisplay, 1, ""},
        // No display: it ends as closing does, but says why.
        {WindowSystem::DIALOG_YES_NO, 1, "", noDisplay, -1,
         failed + "ended with status 1: (zenity:4242): Gtk-WARNING **: 18:02:11.513: cannot open display: :99"},
        {WindowSystem::DIALOG_OK, 1, "", "  \r\n" + gtkWarning + " \n\n\t cannot open display: \t\n", -1,
         failed + "ended with status 1: " + gtkWarning + "; cannot open display:"},
        // Shown and closed: whatever it warned about on its way, nothing failed.
        {WindowSystem::DIALOG_YES_NO_CANCEL, 1, "", gtkWarning + "\n", -1, ""},
        {WindowSystem::DIALOG_OK, 1, "", "  \r\n first line \n\n\t second\tline\t\n", -1, ""},
        {WindowSystem::DIALOG_OK_CANCEL, 1, "", "Gtk-Message: 18:02:11.513: display :0 has no portal\n", -1, ""},
        // A text it refuses.
        {WindowSystem::DIALOG_YES_NO, 255, "", notAvailable, -1,
         failed + "ended with status 255: This option is not available. Please see --help for all possible usages."},
        {WindowSystem::DIALOG_YES_NO, 255, "", "", -1, failed + "ended with status 255"},
        {WindowSystem::DIALOG_YES_NO, 0, "", "", -1, failed + "ended with status 0"},
        {WindowSystem::DIALOG_YES_NO, 0, "No\n", "", -1, failed + "ended with status 0"},
        {WindowSystem::DIALOG_YES_NO, 5, "No\n", "", -1, failed + "ended with status 5"},
        {WindowSystem::DIALOG_OK, 1, "Ok\n", "", 1, ""},
        {WindowSystem::DIALOG_OK, 1, "", "", -1, ""},
        {WindowSystem::DIALOG_OK, 1, "Yes\n", "", -1, ""},
        {WindowSystem::DIALOG_OK_CANCEL, 1, "Ok\n", "", 1, ""},
        {WindowSystem::DIALOG_OK_CANCEL, 1, "Cancel\n", "", -1, ""},
    };
    sBox.status = -1;
    // The rules the rows set: exit status 1 is the only normal end. Then output that is exactly
    // one of this type's labels, with or without a final line feed, picks that button, and any
    // other output counts as closing. Standard error is logged only when no button was picked and
    // it says the display could not be opened; it is logged with blanks trimmed, empty lines
    // dropped and lines joined by "; ". Any other status, even 0, is logged as a failure and
    // answers -1.
    for (const auto& c : cases) {
        FakePrograms programs;
        programs.addRecorder("zenity", c.status, c.output, c.error);
        LogRecorder log;
        EXPECT_EQ(WindowSystem::dialogBox(c.type, "Discard the changes?", "Quit"), c.result)
            << c.type << " " << c.status << " " << c.output << " " << c.error;
        EXPECT_EQ(log.lines(), c.logged.empty() ? Strings{} : Strings{c.logged})
            << c.type << " " << c.status << " " << c.output << " " << c.error;
    }
    // Ended by a signal.
    FakePrograms programs;
    // The script prints a label and then kills itself, so the signal outweighs the Yes on its
    // output.
    programs.add("zenity", "echo Yes\nkill -KILL $$");
    LogRecorder log;
    EXPECT_EQ(WindowSystem::dialogBox(WindowSystem::DIALOG_YES_NO, "Discard the changes?", "Quit"), -1);
    EXPECT_EQ(log.lines(), Strings{failed + "ended by SIGKILL"});
}

TEST_F(WindowSystemTest, DialogThatCannotBeShownAnswersCancel)
{
    // No zenity is provided, so starting it fails.
    FakePrograms noZenity;
    LogRecorder log;
    sBox.status = -1;
    EXPECT_EQ(WindowSystem::dialogBox(WindowSystem::DIALOG_YES_NO, "Discard?", "Quit"), -1);
    // Two lines are expected: zenity failing to start, then the box failing in both ways.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "could not start zenity: No such file or directory");
    // rfind at position 0 checks for a prefix.
    EXPECT_EQ(log.lines()[1].rfind("could not show the message box 'Quit': ", 0), 0u);
    EXPECT_NE(log.lines()[1].find("zenity could not be run either"), std::string::npos) << log.lines()[1];
}

TEST_F(WindowSystemTest, DialogWithoutAWindowIsNotGivenToTheWindowSystem)
{
    // Given no window, SDL would run a box of its own that blocks the
    // program's window: the box goes to zenity as ours.
    FakePrograms programs;
    programs.addRecorder("zenity", 1, "No\n");
    ScopedEnvironment environment;
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    environment.unset("XDG_SESSION_TYPE");
    // Without recordBox, the only way to get 0 is zenity's No answer, so the result shows the box
    // went to zenity.
    WindowSystem::setMessageBoxHandler(nullptr);
    // No window holds the GL context, whatever a GL case before this one in
    // the process made current; the context is current again after.
    const vesk::GLContextSaver context;
    SDL_GL_MakeCurrent(nullptr, nullptr);
    ASSERT_EQ(SDL_GL_GetCurrentWindow(), nullptr);
    EXPECT_EQ(WindowSystem::dialogBox(WindowSystem::DIALOG_YES_NO, "Discard?", "Quit"), 0);
    const std::vector<Strings> runs = programs.runs("zenity");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NE(std::find(runs[0].begin(), runs[0].end(), "--text=Quit\n\nDiscard?"), runs[0].end())
        << testing::PrintToString(runs[0]);
}

TEST_F(WindowSystemTest, LongLinesAreBrokenForTheBox)
{
    // N is 84, as the 90-character rows of the mending case show. In the second row, the quote,
    // the 80-character path, the quote, the colon and the blank make 84 characters, so the break
    // comes right after that blank.
    constexpr uint32_t N = WindowSystem::DIALOG_LINE_LIMIT;
    const std::string a(70, 'a'), b(70, 'b'), c(69, 'c'), word(N, 'w');
    const std::string path80 = "/home/u/" + std::string(72, 'p');
    const struct { std::string message; std::string shown; } cases[] = {
        // A path of 220 characters without a blank breaks after its slashes.
        {"/srv/" + a + "/" + b + "/" + c + ".obj", "/srv/" + a + "/\n" + b + "/\n" + c + ".obj"},
        // A path of 80 characters and the reason: the line ends with the blank at the limit.
        {"\"" + path80 + "\": Permission denied. The scene is not saved.",
         "\"" + path80 + "\": \nPermission denied. The scene is not saved."},
        // Line feeds of the message stay, and each line is counted afresh.
        {"Two sizes:\n" + std::string(50, 'x') + " " + std::string(50, 'y') + "\n" + word,
         "Two sizes:\n" + std::string(50, 'x') + " \n" + std::string(50, 'y') + "\n" + word},
        // A word of exactly the limit stands on a line of its own, whole.
        {word, word},
        {"Name: " + word + " ends.", "Name: \n" + word + "\n ends."},
        // No blank and no slash: broken at the limit.
        {word + "tail", word + "\ntail"},
        // A blank wins over a later slash.
        {std::string(40, 'p') + " " + std::string(20, 'q') + "/" + std::string(40, 'r'),
         std::string(40, 'p') + " \n" + std::string(20, 'q') + "/" + std::string(40, 'r')},
        // Characters, not bytes, are counted, and none is split.
        {repeated("\xc3\xa9", 90), repeated("\xc3\xa9", N) + "\n" + repeated("\xc3\xa9", 90 - N)},
        {"Short.", "Short."},
    };
    // The title is longer than N and still comes back unbroken.
    const std::string title = "A Title Longer Than Any Line Of The Box, Which Is Never Broken Because It Stands Alone";
    // Breaking only inserts line feeds: blanks at a break end the line before or start the next,
    // as " ends." shows, so removing the added line feeds gives back the message.
    for (const auto& row : cases) {
        WindowSystem::dialogBox(WindowSystem::DIALOG_OK, row.message.c_str(), title.c_str());
        EXPECT_EQ(sBox.message, row.shown);
        EXPECT_EQ(sBox.title, title);
    }
}

// A box as tall as its text would stand off the screen: both boxes get the
// same text, kept to the line count limit, and the log gets it whole.
TEST_F(WindowSystemTest, TextTooTallForTheScreenIsShortenedForEitherBoxAndLoggedWhole)
{
    // Four hundred 11-byte pieces make the wrapped text far taller than the line count limit.
    const std::string path = "/home/u/" + repeated("d123456789/", 400) + "sc\xC3\xA8ne.cvscene";
    const std::string words = "The scene could not be opened from \"";
    const std::string opened = words + path + "\": No such file or directory.";
    // Names in Latin-1, each mended character longer than the byte it replaces.
    const std::string latin1 = "/home/u/" + repeated("caf\xE9 d/", 400) + "sc\xE8ne.cvscene";
    const std::string openedLatin1 = words + latin1 + "\": No such file or directory.";
    std::string report;
    for (int i = 1; i <= 40; ++i)
        report += "Line " + std::to_string(i) + " of the report.\n";
    const struct {
        std::string message;
        // pathStart and pathLength mark the path inside the message. The path is shortened by
        // keeping its end behind "..."; 0 and 0 mark no path, so the report is cut after whole
        // lines and "..." is added instead.
        size_t pathStart;
        size_t pathLength;
        std::string shownEnd;  // how the shown text ends
    } cases[] = {
        {opened, words.size(), path.size(), ".../sc\xC3\xA8ne.cvscene\": No such file or directory."},
        {openedLatin1, words.size(), latin1.size(), ".../sc\xEF\xBF\xBDne.cvscene\": No such file or directory."},
        {report, 0, 0, "Line 24 of the report...."},
    };
    for (const auto& c : cases) {
        sBox.status = 0;
        LogRecorder log;
        WindowSystem::dialogBox(WindowSystem::DIALOG_OK, c.message.c_str(), "Scene Not Opened", c.pathStart,
                                c.pathLength);
        const std::string shown = sBox.message;
        // Fewer line feeds than the limit means fewer lines than the limit plus one.
        EXPECT_LT(std::count(shown.begin(), shown.end(), '\n'), WindowSystem::DIALOG_LINE_COUNT_LIMIT);
        // Only the end of the text is checked; min keeps substr in range if the shown text is
        // shorter than expected.
        EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), c.shownEnd.size())), c.shownEnd);
        EXPECT_EQ(log.lines(), Strings{"the message box 'Scene Not Opened' is shortened to fit the screen; its whole "
                                       "text: " + c.message});

        FakePrograms programs;
        programs.addRecorder("zenity", 1);
        // The same call, failed in SDL, must give zenity the very text SDL's box got.
        sBox.status = -1;
        WindowSystem::dialogBox(WindowSystem::DIALOG_OK, c.message.c_str(), "Scene Not Opened", c.pathStart,
                                c.pathLength);
        const Strings arguments = programs.arguments("zenity");
        EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--text=Scene Not Opened\n\n" + shown), arguments.end())
            << testing::PrintToString(arguments);
    }
}

TEST_F(WindowSystemTest, TextThatIsNotUtf8ReachesEitherBoxMended)
{
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    const struct { std::string message; std::string title; std::string shown; std::string shownTitle; } cases[] = {
        // Well-formed text beyond ASCII stays as it is.
        {"Read \"/home/u/caf\xC3\xA9/sc\xC3\xA8ne \xE2\x82\xAC.obj\": no model.", "Model Not Imported",
         "Read \"/home/u/caf\xC3\xA9/sc\xC3\xA8ne \xE2\x82\xAC.obj\": no model.", "Model Not Imported"},
        // A name in Latin-1, as a file system may hold it.
        {"Read \"/home/u/caf\xE9.obj\": no model.", "Model Not Imported",
         "Read \"/home/u/caf" + R + ".obj\": no model.", "Model Not Imported"},
        // A name cut inside a character, in the title too.
        {"/srv/a\xE2\x82", "Mod\xE8le \xF0\x9F\x98", "/srv/a" + R, "Mod" + R + "le " + R},
        // Overlong forms and surrogates.
        {"\xC0\xAF\xED\xA0\x80", "t", repeated(R, 5), "t"},
        // Replaced before lines are broken: each replacement is a character.
        {std::string(90, '\xE9'), "t", repeated(R, 84) + "\n" + repeated(R, 6), "t"},
        {std::string(90, '\x80'), "t", repeated(R, 84) + "\n" + repeated(R, 6), "t"},
    };
    // In the last two rows, each bad byte becomes one replacement character, so 90 bytes become 90
    // characters, broken as 84 and 6.
    for (const auto& c : cases) {
        sBox.status = 0;
        WindowSystem::dialogBox(WindowSystem::DIALOG_OK, c.message.c_str(), c.title.c_str());
        // PrintToString shows the message's bytes escaped, so a failing row can be told apart.
        EXPECT_EQ(sBox.message, c.shown) << testing::PrintToString(c.message);
        EXPECT_EQ(sBox.title, c.shownTitle) << testing::PrintToString(c.title);

        FakePrograms programs;
        programs.addRecorder("zenity", 1);
        sBox.status = -1;
        WindowSystem::dialogBox(WindowSystem::DIALOG_OK, c.message.c_str(), c.title.c_str());
        const Strings arguments = programs.arguments("zenity");
        EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--title=" + c.shownTitle), arguments.end())
            << testing::PrintToString(arguments);
        // The title at the head of zenity's text is mended too.
        EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--text=" + c.shownTitle + "\n\n" + c.shown),
                  arguments.end())
            << testing::PrintToString(arguments);
    }
}

TEST_F(WindowSystemTest, ZenityReadsTheBoxInAUtf8LocaleWhateverTheProgramsIs)
{
    // Each row: the program's LC_ALL, LC_CTYPE and LANG (null: unset), and
    // the LC_ALL zenity gets (null: unset).
    const struct { const char* all; const char* ctype; const char* lang; const char* zenityAll; } cases[] = {
        {"C", nullptr, "C.UTF-8", "C.UTF-8"},
        {"POSIX", nullptr, nullptr, "C.UTF-8"},
        {nullptr, "C", "C.UTF-8", "C.UTF-8"},
        {nullptr, nullptr, nullptr, "C.UTF-8"},
        // A UTF-8 locale that is not installed gives C.
        {"xx_YY.UTF-8", nullptr, nullptr, "C.UTF-8"},
        {nullptr, nullptr, "xx_YY.UTF-8", "C.UTF-8"},
        // A UTF-8 locale that exists is kept.
        {nullptr, nullptr, "C.UTF-8", nullptr},
        {"C.utf8", nullptr, nullptr, "C.utf8"},
    };
    // A path beyond ASCII, which zenity refuses unless its locale uses UTF-8.
    const std::string path = "/home/Jos\xC3\xA9/mod\xC3\xA8le \xE2\x82\xAC.obj";
    sBox.status = -1;
    for (const auto& c : cases) {
        // This zenity writes the LC_ALL it sees to a file, then refuses unless locale charmap
        // reports UTF-8; otherwise it answers Ok.
        FakePrograms programs;
        // As zenity does: text its locale's character set cannot hold is refused.
        programs.add("zenity", "printf '%s' \"${LC_ALL-unset}\" > '" + programs.folder() + "/all'\n"
                               "[ \"$(/usr/bin/locale charmap)\" = UTF-8 ] || { echo 'This option is not available.' >&2; exit 255; }\n"
                               "echo Ok\nexit 1");
        ScopedEnvironment environment;
        // A null value unsets the variable, so each row sets the whole locale state.
        environment.assign("LC_ALL", c.all);
        environment.assign("LC_CTYPE", c.ctype);
        environment.assign("LANG", c.lang);
        LogRecorder log;
        EXPECT_EQ(WindowSystem::dialogBox(WindowSystem::DIALOG_OK, ("Read \"" + path + "\": no model.").c_str(),
                                          "Mod\xC3\xA8le Not Imported"),
                  1)
            << testing::PrintToString(c.all) << " " << testing::PrintToString(c.ctype) << " " << testing::PrintToString(c.lang);
        // An empty log means zenity took the text, so the locale it ran in used UTF-8.
        EXPECT_EQ(log.lines(), Strings{}) << testing::PrintToString(c.all);
        // Rows whose locale already gives a working UTF-8 leave LC_ALL as it was: unset, or the
        // program's own value.
        EXPECT_EQ(corvane_test::readWholeFile(programs.folder() + "/all"), c.zenityAll ? c.zenityAll : "unset")
            << testing::PrintToString(c.all) << " " << testing::PrintToString(c.ctype) << " " << testing::PrintToString(c.lang);
    }
}

TEST_F(WindowSystemTest, DialogWithNoWindowSystemAtAllAnswersCancel)
{
    // SDL falls back to running zenity for its boxes: take that away too.
    FakePrograms noPrograms;
    ScopedEnvironment environment;
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    // SDL's own box runs here; with no display and no programs, both it and zenity fail, and every
    // type answers -1.
    WindowSystem::setMessageBoxHandler(nullptr);
    for (auto type : {WindowSystem::DIALOG_YES_NO, WindowSystem::DIALOG_YES_NO_CANCEL, WindowSystem::DIALOG_OK_CANCEL})
        EXPECT_EQ(WindowSystem::dialogBox(type, "Discard the unsaved scene?", "New Scene"), -1);
}

TEST_F(WindowSystemTest, DialogReleasesKeysHeldWhenItOpened)
{
    vesk::Input input;
    vesk::ModalScope::setInput(&input);
    input.keys[vesk::Input::KEY_CTRL].down = true;
    // The dialog opens a modal scope, so the Ctrl held before it is released by the time it
    // returns.
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, "m", "t");
    EXPECT_FALSE(input.keys[vesk::Input::KEY_CTRL].down);
}

TEST_F(WindowSystemTest, ClipboardTextRoundTrips)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string pasted = "unchanged";
    // A null text is refused.
    EXPECT_FALSE(WindowSystem::copyToClipboard(nullptr));
    ASSERT_TRUE(WindowSystem::copyToClipboard("@Tex \"a b.png\"\nline two"));
    ASSERT_TRUE(WindowSystem::pasteFromClipboard(pasted));
    EXPECT_EQ(pasted, "@Tex \"a b.png\"\nline two");
    // Copying an empty string succeeds, but pasting then finds nothing, fails, and leaves the
    // target untouched.
    ASSERT_TRUE(WindowSystem::copyToClipboard(""));
    pasted = "unchanged";
    EXPECT_FALSE(WindowSystem::pasteFromClipboard(pasted));
    EXPECT_EQ(pasted, "unchanged");
}

TEST_F(WindowSystemTest, ClipboardPictureIsAnRgbaPngTopRowFirst)
{
    FakePrograms programs;
    // xclip ending with status 0 counts as success; DISPLAY is set because the picture needs an X
    // display.
    programs.addRecorder("xclip", 0);
    ScopedEnvironment environment;
    environment.set("DISPLAY", ":77");
    const uint32_t width = 5, height = 3;
    ASSERT_TRUE(WindowSystem::copyToClipboard(makePicture(width, height, 7)));
    EXPECT_EQ(programs.arguments("xclip"), XCLIP_ARGUMENTS);
    uint32_t pngWidth = 0, pngHeight = 0;
    const std::vector<uint8_t> rgba = decodePicture(programs.input("xclip"), pngWidth, pngHeight);
    ASSERT_EQ(pngWidth, width);
    ASSERT_EQ(pngHeight, height);
    for (uint32_t row = 0; row < height; ++row) {
        // PNG row 0 is the image's highest stored row. Example: row 0, x 1 of this 5 by 3 picture
        // is stored at y 2, so R 201, G 102, B 19, A 53.
        const uint32_t y = height - 1 - row;  // the image's own row, counted from the bottom
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = &rgba[(row * width + x) * 4];
            // The image's BGRA comes out as RGBA in the PNG: bytes 0 and 2 swap places.
            EXPECT_EQ(pixel[0], 200 + x) << x << " " << row;
            EXPECT_EQ(pixel[1], 100 + y) << x << " " << row;
            EXPECT_EQ(pixel[2], 10 * x + y + 7) << x << " " << row;
            EXPECT_EQ(pixel[3], 50 + x + y) << x << " " << row;
        }
    }
}

TEST_F(WindowSystemTest, ClipboardPictureTakesLevelZeroOfFaceZero)
{
    FakePrograms programs;
    programs.addRecorder("xclip", 0);
    ScopedEnvironment environment;
    environment.set("DISPLAY", ":77");
    // mipLevels 0 and six faces give an image with several levels and faces, of which only level 0
    // of face 0 may reach the PNG.
    SmartReference<Image> cube = makePicture(4, 4, 1, 0, 6);
    ASSERT_GT(cube->desc.mipLevels, 1);
    ASSERT_TRUE(WindowSystem::copyToClipboard(cube));
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgba = decodePicture(programs.input("xclip"), width, height);
    ASSERT_EQ(width, 4u);
    ASSERT_EQ(height, 4u);
    // Top-left pixel: x 0 of the image's row 3, face 0.
    EXPECT_EQ(rgba[2], 3 + 1);
    EXPECT_EQ(rgba[1], 103);
}

TEST_F(WindowSystemTest, ClipboardPictureRefusals)
{
    FakePrograms programs;
    programs.addRecorder("xclip", 0);
    ScopedEnvironment environment;
    environment.set("DISPLAY", ":77");
    LogRecorder log;
    // An empty reference and the 16-bit and float formats are refused without a log line and
    // before xclip runs.
    EXPECT_FALSE(WindowSystem::copyToClipboard(SmartReference<Image>()));
    EXPECT_FALSE(WindowSystem::copyToClipboard(Image::create(vesk::ImageDesc(2, 2, cpr::PIXEL_FORMAT_RGBA16))));
    EXPECT_FALSE(WindowSystem::copyToClipboard(Image::create(vesk::ImageDesc(2, 2, cpr::PIXEL_FORMAT_RGBAF32))));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(programs.arguments("xclip").empty());
}

TEST_F(WindowSystemTest, ClipboardPictureNeedsADisplayAndXclip)
{
    // A null display unsets DISPLAY, and an empty one counts as no display; each refusal logs
    // exactly one line naming its cause.
    const struct { const char* display; bool xclip; int status; const char* logged; } cases[] = {
        {nullptr, true, 0, "no X display: the picture cannot go on the clipboard"},
        {"", true, 0, "no X display: the picture cannot go on the clipboard"},
        {":77", false, 0, "could not start xclip: No such file or directory"},
        {":77", true, 1, "xclip did not take the picture (ended with status 1)"},
    };
    for (const auto& c : cases) {
        FakePrograms programs;
        if (c.xclip)
            programs.addRecorder("xclip", c.status);
        ScopedEnvironment environment;
        if (c.display)
            environment.set("DISPLAY", c.display);
        else
            environment.unset("DISPLAY");
        LogRecorder log;
        EXPECT_FALSE(WindowSystem::copyToClipboard(makePicture(2, 2, 0)));
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.logged});
    }
}
