#pragma once

#include "corvane/gui/Window.h"

namespace vesk {

class Control;

// The small window "About" shows: the program's picture and version, framed
// and shadowed but without a title bar, so it stays where the editor put
// it. Releasing a mouse button that was pressed over it hides it.
class AboutWindow : public Window
{
public:
    AboutWindow();

    // Hides the window given as user data.
    static void onClose(Control* sender, void* userData);
};

} // namespace vesk
