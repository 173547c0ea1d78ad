#include "corvane/gui/GUI.h"

#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/Control.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/TextureBox.h"
#include "corvane/platform/core/Input.h"

namespace vesk {

namespace {

using ControlRef = SmartReference<Control>;

struct GUIImpl {
    ControlRef root;
    ControlRef focus;
    ControlRef mouseOver;
    ControlRef captures[Control::MOUSE_BUTTON_COUNT];
};

GUIImpl sState;

// The buttons in the order every step visits them.
const Input::ButtonState& buttonState(const Input& input, uint32_t button)
{
    const Input::ButtonState* const states[Control::MOUSE_BUTTON_COUNT] = {&input.mouse.left, &input.mouse.middle,
                                                                         &input.mouse.right};
    return *states[button];
}

ControlRef pickAt(float x, float y)
{
    ControlRef root = sState.root;
    return root ? root->pick(x, y, Control::PICK_PRIORITY_ANY) : ControlRef();
}

// Offers an event to a control and then each parent in turn until one takes
// it. The parent is read after the call: a handler may have removed the
// control from the tree, which ends the walk there.
template <typename Offer>
void offerUpwards(ControlRef control, Offer offer)
{
    while (control) {
        if (offer(*control))
            return;
        control = control->getParent();
    }
}

} // namespace

void GUI::setRoot(SmartReference<Control> root)
{
    sState.root = root;
    setFocus(ControlRef());
}

SmartReference<Control> GUI::getRoot()
{
    return sState.root;
}

void GUI::setFocus(SmartReference<Control> control)
{
    if (control && control == sState.focus) {
        control->setFocused(true);
        return;
    }
    ControlRef old = sState.focus;
    if (old)
        old->setFocused(false);
    sState.focus = control;
    if (control)
        control->setFocused(true);
}

SmartReference<Control> GUI::getFocus()
{
    return sState.focus;
}

SmartReference<Control> GUI::getMouseOver()
{
    return sState.mouseOver;
}

void GUI::update(const Input& input)
{
    dispatch(input);
    animate();
}

void GUI::dispatch(const Input& input)
{
    const float x = static_cast<float>(input.mouse.x);
    const float y = static_cast<float>(input.mouse.y);
    const float dx = static_cast<float>(input.mouse.dx);
    const float dy = static_cast<float>(input.mouse.dy);
    press(input, x, y);
    release(input, x, y);
    if (dx != 0.0f || dy != 0.0f)
        move(input, x, y, dx, dy);
    wheel(input);
    keyboard(input);
    drop(input);
    ControlRef root = sState.root;
    if (root)
        root->checkShortcuts(input);
}

void GUI::animate()
{
    ControlRef root = sState.root;
    if (root)
        root->animate();
}

void GUI::draw()
{
    ControlRef root = sState.root;
    if (!root)
        return;
    GUIDraw::beginScene();
    root->draw();
    GUIDraw::endScene();
}

void GUI::reset()
{
    ColorPicker::freePickerWindow();
    TextureBox::freeWindows();
    sState = GUIImpl();
}

void GUI::press(const Input& input, float x, float y)
{
    for (uint32_t button = 0; button < Control::MOUSE_BUTTON_COUNT; ++button) {
        if (!buttonState(input, button).pressed)
            continue;
        ControlRef picked = pickAt(x, y);
        sState.captures[button] = picked;
        if (!picked)
            continue;
        if (button == Control::MOUSE_BUTTON_LEFT)
            setFocus(picked);
        picked->mouseDown(static_cast<Control::MouseButton>(button), x, y);
    }
}

void GUI::release(const Input& input, float x, float y)
{
    for (uint32_t button = 0; button < Control::MOUSE_BUTTON_COUNT; ++button) {
        if (!buttonState(input, button).released || !sState.captures[button])
            continue;
        ControlRef capture = sState.captures[button];
        sState.captures[button] = ControlRef();
        capture->mouseUp(static_cast<Control::MouseButton>(button), x, y);
    }
}

void GUI::move(const Input& input, float x, float y, float dx, float dy)
{
    ControlRef hovered = pickAt(x, y);
    // While a button is held the hover stays with the control the drag began
    // on, unless the pointer reaches one that takes drags over (a menu).
    const bool held = input.mouse.anyPressed();
    if (!held || (hovered && hovered->stealsMouseDrag())) {
        if (hovered != sState.mouseOver) {
            ControlRef old = sState.mouseOver;
            if (old)
                old->setMouseOver(false);
            sState.mouseOver = hovered;
            if (hovered)
                hovered->setMouseOver(true);
        }
        ControlRef over = sState.mouseOver;
        if (over)
            over->mouseMove(x, y, dx, dy);
    }
    // Only the control under the pointer now takes a drag over: the hover
    // kept from before may be a menu that has closed since, when the press
    // and the move away from it fell into one frame.
    for (uint32_t button = 0; button < Control::MOUSE_BUTTON_COUNT; ++button) {
        ControlRef capture = sState.captures[button];
        if (!capture)
            continue;
        const Control::MouseButton which = static_cast<Control::MouseButton>(button);
        if (hovered && hovered != capture && hovered->stealsMouseDrag()) {
            capture->mouseUp(which, x, y);
            sState.captures[button] = hovered;
            capture = hovered;
        }
        capture->mouseDrag(which, x, y, dx, dy);
    }
}

void GUI::wheel(const Input& input)
{
    if (input.mouse.wheel == 0 || !sState.mouseOver)
        return;
    const float delta = static_cast<float>(input.mouse.wheel);
    offerUpwards(sState.mouseOver, [delta](Control& control) { return control.scrollWheel(delta); });
}

void GUI::keyboard(const Input& input)
{
    if (!sState.focus)
        return;
    for (uint32_t key = 0; key < Input::KEY_COUNT; ++key) {
        if (!input.keys[key].pressed)
            continue;
        const Input::Key which = static_cast<Input::Key>(key);
        offerUpwards(sState.focus, [which, &input](Control& control) { return control.focusedInputKey(which, input); });
    }
    ControlRef focus = sState.focus;
    if (input.text[0] && focus)
        focus->focusedInputText(input.text);
    if (input.keys[Input::KEY_TAB].pressed)
        cycleTabFocus(input);
}

void GUI::cycleTabFocus(const Input& input)
{
    ControlRef focus = sState.focus;
    if (!focus)
        return;
    ControlRef parent = focus->getParent();
    if (!parent)
        return;
    const uint32_t count = parent->getChildCount();
    uint32_t index = count;
    for (uint32_t i = 0; i < count; ++i) {
        if (parent->getChild(i) == focus)
            index = i;
    }
    if (index == count)
        return;
    // Tab cycling never leaves the focused control's siblings.
    const bool backwards = input.keys[Input::KEY_SHIFT].down;
    for (uint32_t step = 1; step < count; ++step) {
        const uint32_t j = backwards ? (index + count - step) % count : (index + step) % count;
        ControlRef candidate = parent->getChild(j);
        if (candidate && candidate->acceptsTabFocus()) {
            setFocus(candidate);
            return;
        }
    }
}

void GUI::drop(const Input& input)
{
    for (const Input::FileDrop* entry = input.drops; entry; entry = entry->next) {
        const float x = static_cast<float>(entry->x);
        const float y = static_cast<float>(entry->y);
        // Files opened from the desktop arrive at (-1, -1) and hit nothing:
        // the root is offered them first.
        ControlRef target = pickAt(x, y);
        if (!target)
            target = sState.root;
        const char* path = entry->path;
        offerUpwards(target, [path, x, y](Control& control) { return control.dropFile(path, x, y); });
    }
}

} // namespace vesk
