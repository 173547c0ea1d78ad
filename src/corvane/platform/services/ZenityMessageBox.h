#pragma once

#include <SDL_messagebox.h>

#include <string>
#include <vector>

namespace vesk {

// A message box shown by zenity, for when the window system cannot show one
// itself (SDL's box under X11 needs the server's core fonts, which many
// machines lack). It runs as a modal helper program, so the window keeps
// answering meanwhile. The title leads the box's text, so that it shows
// without a title bar, and the text shows as written, never as markup.
class ZenityMessageBox
{
public:
    // As SDL_ShowMessageBox: 0 and the chosen button's id (-1 for a box
    // closed or answered in any other way), or -1 when zenity cannot be run.
    static int show(const SDL_MessageBoxData* data, int* buttonId);

private:
    static std::vector<std::string> arguments(const SDL_MessageBoxData& data);
    // The id of the button whose label zenity printed; -1 for anything else.
    static int chosenButton(const SDL_MessageBoxData& data, const std::string& output);
};

} // namespace vesk
