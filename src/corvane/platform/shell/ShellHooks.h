#pragma once

#include <functional>

namespace vesk {

class GraphicsWindow;
class Input;

// The application's entry points, as the window shell calls them. The shell
// knows nothing of the application: the program's main function fills these
// in from its application object, and tests fill in their own. All but close
// must be set.
struct ShellHooks {
    // Before any window or GL context exists, with the program's arguments.
    std::function<void(int argc, char** argv)> boot;
    // Once, with the render device created and the GL context current.
    std::function<void(GraphicsWindow& window)> init;
    // Once per frame while the window is key, the input already finalised:
    // the frame's clock, animation and whatever else happens once a frame,
    // with the reading of the frame's last input record.
    std::function<void(GraphicsWindow& window, const Input& input)> update;
    // A record read between frames, finalised: the shell had to read it
    // before it could write the next event, because the record could not
    // take that event without merging it or putting it out of order. A slow
    // frame may have several; a fast one rarely has any. Only input is read
    // here, without the frame's clock tick, animation or drawing.
    std::function<void(GraphicsWindow& window, const Input& input)> input;
    // Before the first draw and before the first draw after a size change.
    std::function<void(GraphicsWindow& window)> resize;
    std::function<void(GraphicsWindow& window)> draw;
    // The user asked to close the window: true when the program is to end.
    // Without a hook the program ends.
    std::function<bool(GraphicsWindow& window)> close;
};

} // namespace vesk
