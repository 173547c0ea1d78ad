#pragma once

#include <SDL_messagebox.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

// What the program asks of the window system beyond its one window: the
// mouse cursor with a push/pop stack, moving the pointer, modal message boxes
// with fixed button sets, and the clipboard for text and 8-bit pictures.
class WindowSystem
{
public:
    enum MouseCursor : uint32_t {
        MOUSE_CURSOR_ARROW,
        MOUSE_CURSOR_TEXT,
        MOUSE_CURSOR_CROSSHAIR,
        MOUSE_CURSOR_HAND,
        MOUSE_CURSOR_RESIZE_LEFT_RIGHT,
        MOUSE_CURSOR_RESIZE_UP_DOWN,
        MOUSE_CURSOR_MOVING,
        MOUSE_CURSOR_BUSY,
        MOUSE_CURSOR_NOT_ALLOWED,
        MOUSE_CURSOR_COUNT
    };

    enum DialogType : uint32_t { DIALOG_OK, DIALOG_OK_CANCEL, DIALOG_YES_NO, DIALOG_YES_NO_CANCEL, DIALOG_TYPE_COUNT };

    static constexpr int DIALOG_RESULT_AFFIRMATIVE = 1;
    static constexpr int DIALOG_RESULT_NEGATIVE = 0;
    static constexpr int DIALOG_RESULT_CANCEL = -1;

    // Shows a message box as SDL_ShowMessageBox does: 0 and the chosen
    // button's id (-1 when the box was closed), or a negative value when no
    // box could be shown.
    using MessageBoxHandler = int (*)(const SDL_MessageBoxData* data, int* buttonId);

    // Shows the cursor of the table; any other value shows the arrow.
    static void changeMouseCursor(MouseCursor cursor);
    // Refused (false) for a value outside the table or when 30 cursors
    // already stand above the base arrow; otherwise the cursor becomes the
    // top and is shown.
    static bool pushMouseCursor(MouseCursor cursor);
    // Refused (false) when only the base is left; otherwise the cursor below
    // the top is shown again.
    static bool popMouseCursor();
    // The cursor on top of the stack.
    static MouseCursor getMouseCursor();

    // Moves the pointer to a position in global screen coordinates.
    static void setMousePosition(int x, int y);

    // The most characters a line of a box's message holds. A box is as wide
    // as its longest line, and a path alone can be hundreds of characters.
    // The widest character of the boxes' fonts decides: 84 of them stay
    // under 1200 pixels in zenity's default font (DejaVu Sans at 10 points
    // and 96 dpi: '@' 13.3 pixels, the OE ligature 14.3) and in the core font SDL's box
    // finds under X11 (the 7x13 "fixed": 7 pixels; where only the 100-dpi
    // fonts are installed, Courier: 10).
    static constexpr uint32_t DIALOG_LINE_LIMIT = 84;
    // The most lines of a box's message, so that the box and its buttons fit
    // on a screen of 1280 x 800 pixels. SDL's box under X11 takes about 26
    // pixels a line (48 lines made it 1,268 pixels tall), zenity's about 17
    // with the title and a blank line above the message (514 pixels in all
    // for 24 lines).
    static constexpr uint32_t DIALOG_LINE_COUNT_LIMIT = 24;

    // A modal box with the title as its main text and the message below it,
    // and the type's buttons in order. Ok and Yes give 1, No 0; Cancel,
    // closing the box and a box that cannot be shown give -1, never 0, so an
    // unanswered question never discards work. Return takes the first
    // button, Escape Cancel, or Ok where it is the only button. Both texts
    // are shown as UTF-8, with the broken parts replaced (Utf8), and lines
    // of the message longer than the limit are broken (TextWrap); the title
    // is not. A message taller than the line count limit is shortened
    // (TextFit: the path it names loses its middle) and logged whole; the
    // path is the `pathLength` bytes of the message from `pathStart` (none
    // when 0). A box that the window system cannot show is shown by zenity,
    // over the program's window.
    static int dialogBox(DialogType type, const char* message, const char* title, size_t pathStart = 0,
                         size_t pathLength = 0);
    // How many boxes so far neither the window system nor zenity could
    // show: a question asked for a quit request tells from it that nobody
    // could have answered.
    static uint32_t unshownBoxes() { return sUnshownBoxes; }
    // Replaces how the window system shows boxes (tests); null restores
    // SDL's boxes, which are shown only over the program's window.
    static void setMessageBoxHandler(MessageBoxHandler handler);

    // Puts level 0 of face 0 of an 8-bit BGRA image on the clipboard as a
    // picture, top row first; false for a null image or another format, and
    // when the window system does not take it.
    static bool copyToClipboard(SmartReference<Image> image);
    // False for null; otherwise the clipboard holds the text.
    static bool copyToClipboard(const char* text);
    // The clipboard's text; false when it holds none.
    static bool pasteFromClipboard(std::string& out);

private:
    static constexpr uint32_t MOUSE_CURSOR_STACK_SIZE = 31;
    static MouseCursor sMouseCursorStack[MOUSE_CURSOR_STACK_SIZE];
    static uint32_t sMouseCursorStackLast;
    static MessageBoxHandler sMessageBoxHandler;
    static uint32_t sUnshownBoxes;
};

} // namespace vesk
