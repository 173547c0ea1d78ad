#include "corvane/platform/services/WindowSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include "corvane/platform/services/ChildProcess.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/TextFit.h"
#include "corvane/platform/core/Utf8.h"
#include "corvane/platform/services/ModalScope.h"
#include "corvane/platform/services/ZenityMessageBox.h"
#include "corvane/platform/image/PNGCodec.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

WindowSystem::MouseCursor WindowSystem::sMouseCursorStack[MOUSE_CURSOR_STACK_SIZE] = {};
uint32_t WindowSystem::sMouseCursorStackLast = 0;

namespace {

// The window system's shape for each of our cursors: a busy cursor stands
// for busy, the four-way move cursor for moving.
const SDL_SystemCursor sSystemCursors[WindowSystem::MOUSE_CURSOR_COUNT] = {
    SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_CROSSHAIR,
    SDL_SYSTEM_CURSOR_HAND,  SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS,
    SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_NO,
};

// Each cursor is made once, the first time it is shown with the window
// system running; one the system cannot make (a headless driver makes none)
// stays null and is simply not shown.
SDL_Cursor* systemCursor(WindowSystem::MouseCursor cursor)
{
    static SDL_Cursor* sCursors[WindowSystem::MOUSE_CURSOR_COUNT] = {};
    static bool sTried[WindowSystem::MOUSE_CURSOR_COUNT] = {};
    if (!sTried[cursor] && SDL_WasInit(SDL_INIT_VIDEO)) {
        sTried[cursor] = true;
        sCursors[cursor] = SDL_CreateSystemCursor(sSystemCursors[cursor]);
    }
    return sCursors[cursor];
}

// Button ids are the results, so a box closed without a button (-1) reads
// as Cancel. Return takes the first button, Escape the Cancel button, and
// both take the button of a box that has only one: that box has no other
// way to be answered from the keyboard.
constexpr Uint32 RETURN_KEY = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr Uint32 ESCAPE_KEY = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

struct ButtonSet {
    int count;
    SDL_MessageBoxButtonData buttons[3];
};

const ButtonSet sButtonSets[WindowSystem::DIALOG_TYPE_COUNT] = {
    {1, {{RETURN_KEY | ESCAPE_KEY, WindowSystem::DIALOG_RESULT_AFFIRMATIVE, "Ok"}}},
    {2, {{RETURN_KEY, WindowSystem::DIALOG_RESULT_AFFIRMATIVE, "Ok"},
         {ESCAPE_KEY, WindowSystem::DIALOG_RESULT_CANCEL, "Cancel"}}},
    {2, {{RETURN_KEY, WindowSystem::DIALOG_RESULT_AFFIRMATIVE, "Yes"},
         {0, WindowSystem::DIALOG_RESULT_NEGATIVE, "No"}}},
    {3, {{RETURN_KEY, WindowSystem::DIALOG_RESULT_AFFIRMATIVE, "Yes"},
         {0, WindowSystem::DIALOG_RESULT_NEGATIVE, "No"},
         {ESCAPE_KEY, WindowSystem::DIALOG_RESULT_CANCEL, "Cancel"}}},
};

// SDL's box over the program's window. Given no window, SDL would try a box
// of its own through zenity that holds the program without letting its
// window answer: such a box goes the way of every box SDL cannot show. So
// does a text beyond ASCII where the locale does not read UTF-8: SDL's X11
// box draws in that locale and stops at the first character it cannot read.
int showOverWindow(const SDL_MessageBoxData* data, int* buttonId)
{
    if (!data->window)
        return SDL_SetError("no window to show the box over");
    if (!(Utf8::isAscii(data->title) && Utf8::isAscii(data->message)) && !Utf8::environmentLocaleIsUtf8())
        return SDL_SetError("the locale does not read the box's UTF-8");
    return SDL_ShowMessageBox(data, buttonId);
}

// Writes a plane of 8-bit BGRA pixels, stored bottom row first, into the file
// as a PNG: RGBA, top row first.
// The picture as PNG in the memory file, rewound for the reader.
bool writePicture(const Image& image, int file)
{
    MemoryWriteStream png(1 << 20, 1 << 20);
    if (!PNGCodec::write(image, png)) {
        Log::error("could not encode the clipboard picture");
        return false;
    }
    const uint8_t* data = png.getData();
    for (int64_t left = png.length(); left > 0;) {
        const ssize_t written = ::write(file, data, static_cast<size_t>(left));
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return lseek(file, 0, SEEK_SET) == 0;
}

// xclip reads the picture and then stays behind as the owner of the
// selection, so it gets nothing of ours but the picture.
bool offerPicture(int file)
{
    ChildProcessDesc desc;
    desc.arguments = {"xclip", "-selection", "clipboard", "-t", "image/png", "-i"};
    desc.input = file;
    ChildProcess xclip;
    if (!xclip.start(desc))
        return false;
    // No modal handling: the user may still hold Ctrl of Ctrl+C, and xclip
    // returns as soon as it has read the picture.
    const ChildProcessEnd end = xclip.wait(nullptr);
    if (!end.exitedWith(0))
        Log::error("xclip did not take the picture (%s)", end.describe().c_str());
    return end.exitedWith(0);
}

} // namespace

WindowSystem::MessageBoxHandler WindowSystem::sMessageBoxHandler = &showOverWindow;
uint32_t WindowSystem::sUnshownBoxes = 0;

void WindowSystem::changeMouseCursor(MouseCursor cursor)
{
    if (cursor >= MOUSE_CURSOR_COUNT)
        cursor = MOUSE_CURSOR_ARROW;
    if (SDL_Cursor* shown = systemCursor(cursor))
        SDL_SetCursor(shown);
}

bool WindowSystem::pushMouseCursor(MouseCursor cursor)
{
    if (cursor >= MOUSE_CURSOR_COUNT || sMouseCursorStackLast + 1 >= MOUSE_CURSOR_STACK_SIZE)
        return false;
    sMouseCursorStack[++sMouseCursorStackLast] = cursor;
    changeMouseCursor(cursor);
    return true;
}

bool WindowSystem::popMouseCursor()
{
    if (sMouseCursorStackLast == 0)
        return false;
    changeMouseCursor(sMouseCursorStack[--sMouseCursorStackLast]);
    return true;
}

WindowSystem::MouseCursor WindowSystem::getMouseCursor()
{
    return sMouseCursorStack[sMouseCursorStackLast];
}

void WindowSystem::setMousePosition(int x, int y)
{
    SDL_WarpMouseGlobal(x, y);
}

int WindowSystem::dialogBox(DialogType type, const char* message, const char* title, size_t pathStart,
                            size_t pathLength)
{
    const ButtonSet& set = sButtonSets[type < DIALOG_TYPE_COUNT ? type : DIALOG_OK];
    // Paths come as the file system holds them, in any bytes; the boxes
    // take UTF-8 only (zenity shows nothing for anything else). The path is
    // mended apart from the words around it, so that it is still known where
    // it lies when a mended character takes more bytes.
    const std::string shownTitle = Utf8::valid(title ? title : "");
    const std::string whole = message ? message : "";
    const size_t start = std::min(pathStart, whole.size());
    const size_t length = std::min(pathLength, whole.size() - start);
    const std::string before = Utf8::valid(whole.substr(0, start));
    const std::string path = Utf8::valid(whole.substr(start, length));
    bool shortened = false;
    const std::string text = TextFit::fit(before + path + Utf8::valid(whole.substr(start + length)), before.size(),
                                          path.size(), DIALOG_LINE_LIMIT, DIALOG_LINE_COUNT_LIMIT, shortened);
    if (shortened)
        Log::info("the message box '%s' is shortened to fit the screen; its whole text: %s", shownTitle.c_str(),
                  message);
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // The window whose context is current is the program's own: the box sits over it.
    box.window = SDL_GL_GetCurrentWindow();
    box.title = shownTitle.c_str();
    box.message = text.c_str();
    box.numbuttons = set.count;
    box.buttons = set.buttons;

    int result = DIALOG_RESULT_CANCEL;
    {
        ModalScope modal;
        if (sMessageBoxHandler(&box, &result) >= 0)
            return result;
    }
    const std::string reason = SDL_GetError();
    std::string failure;
    if (ZenityMessageBox::show(box, result, failure))
        return result;
    Log::error("could not show the message box '%s': %s; zenity %s", box.title, reason.c_str(), failure.c_str());
    ++sUnshownBoxes;
    return DIALOG_RESULT_CANCEL;
}

void WindowSystem::setMessageBoxHandler(MessageBoxHandler handler)
{
    sMessageBoxHandler = handler ? handler : &showOverWindow;
}

bool WindowSystem::copyToClipboard(SmartReference<Image> image)
{
    const Image::Plane* plane = image ? image->getPlane(0, 0) : nullptr;
    if (!plane || !plane->data || image->desc.format != cpr::PIXEL_FORMAT_BGRA8)
        return false;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        Log::error("no X display: the picture cannot go on the clipboard");
        return false;
    }
    const int file = memfd_create("clipboard.png", MFD_CLOEXEC);
    if (file < 0) {
        Log::error("could not encode the clipboard picture: no memory file");
        return false;
    }
    const bool copied = writePicture(*image, file) && offerPicture(file);
    close(file);
    return copied;
}

bool WindowSystem::copyToClipboard(const char* text)
{
    if (!text)
        return false;
    if (SDL_SetClipboardText(text) != 0) {
        Log::error("could not put text on the clipboard: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool WindowSystem::pasteFromClipboard(std::string& out)
{
    if (!SDL_HasClipboardText())
        return false;
    char* text = SDL_GetClipboardText();
    const bool found = text && text[0];
    if (found)
        out = text;
    SDL_free(text);
    return found;
}

} // namespace vesk
