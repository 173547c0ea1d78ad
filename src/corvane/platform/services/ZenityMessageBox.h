#pragma once

#include <SDL_messagebox.h>

#include <string>
#include <vector>

namespace vesk {

// A message box shown by zenity, for when the window system cannot show one
// itself (SDL's box under X11 needs the server's core fonts, which many
// machines lack). It runs as a modal helper program, so the window keeps
// answering meanwhile, and stays over the program's window. The title leads
// the box's text, so that it shows without a title bar, and the text shows
// as written, never as markup.
class ZenityMessageBox
{
public:
    // True when the box was answered, with the chosen button's id (-1 for a
    // box closed or answered in any other way); false when zenity could not
    // be run or showed no box, with how it failed for a log line that says
    // the window system failed first ("could not be run either", "ended
    // with status 1: ... cannot open display").
    static bool show(const SDL_MessageBoxData& data, int& buttonId, std::string& failure);

private:
    static std::vector<std::string> arguments(const SDL_MessageBoxData& data);
    // The id of the button whose label zenity printed; -1 for anything else.
    static int chosenButton(const SDL_MessageBoxData& data, const std::string& output);
};

} // namespace vesk
