#pragma once

#include "corvane/platform/core/SmartReference.h"

namespace vesk {

class Control;
class Input;

// The GUI's frame service: it dispatches each input record into the control
// tree (presses with capture, releases, hover and drag hand-over, wheel, keys
// and text to the focus, Tab cycling, file drops, shortcuts), animates the
// tree once per frame, and draws it once per redraw. A frame reads one record
// or, when its events could not share one, several in their order. It holds the
// root, the focus, the control under the mouse and the three captures
// counted, so a control removed from the tree keeps getting the events of
// those roles until they move on.
class GUI
{
public:
    // Replaces the root and clears the focus.
    static void setRoot(SmartReference<Control> root);
    static SmartReference<Control> getRoot();
    // Null clears the focus; the focus again gets setFocused(true) again.
    static void setFocus(SmartReference<Control> control);
    static SmartReference<Control> getFocus();
    static SmartReference<Control> getMouseOver();
    // One record's dispatch, after the shell has finalised it: no animation,
    // so the clock's step is not spent twice in a frame.
    static void dispatch(const Input& input);
    // The tree's per-frame animation.
    static void animate();
    // A frame that reads one record: dispatch, then animate.
    static void update(const Input& input);
    // The tree from the root, between the renderer's scene brackets.
    static void draw();
    // Lets go of the root, focus, mouse-over control and captures without
    // telling them, and frees the shared colour-picker and texture windows:
    // the one call a program (or a test) makes before the device goes, so
    // that no control is freed by static destructors after it.
    static void reset();

private:
    static void press(const Input& input, float x, float y);
    static void release(const Input& input, float x, float y);
    static void move(const Input& input, float x, float y, float dx, float dy);
    static void wheel(const Input& input);
    static void keyboard(const Input& input);
    static void cycleTabFocus(const Input& input);
    static void drop(const Input& input);
};

} // namespace vesk
