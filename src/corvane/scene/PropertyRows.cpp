/*
 * Builds controls row by row into a pending window, then addDrawerTo wraps that window in a drawer
 * on a panel and starts a fresh one. Controls added before a call to addDrawerTo land in that
 * drawer, so the calls go in the order the drawers should show.
 */
#include "corvane/scene/PropertyRows.h"

namespace vesk {

PropertyRows::PropertyRows(void* owner) : mOwner(owner), mRows(new AutoWindow(nullptr)) {}

ControlCallback PropertyRows::callback(ControlCallback::Handler handler) const
{
    // Each handler is given mOwner as its user data, so one handler can reach the object that owns
    // these rows.
    ControlCallback result;
    result.handler = handler;
    result.userData = mOwner;
    return result;
}

SmartReference<Slider> PropertyRows::slider(const char* label, float minimum, float maximum, float exponent,
                                            float& value, ControlCallback::Handler handler)
{
    SmartReference<Slider> control = new Slider(label);
    control->setRange(minimum, maximum);
    control->setLogScale(exponent);
    control->trackValue(value);
    control->mCallback = callback(handler);
    mRows->addElement(control);
    return control;
}

SmartReference<CheckBox> PropertyRows::checkBox(const char* label, bool& value, ControlCallback::Handler handler)
{
    SmartReference<CheckBox> control = new CheckBox(label);
    control->trackValue(value);
    control->mCallback = callback(handler);
    mRows->addElement(control);
    return control;
}

SmartReference<Text> PropertyRows::text(const char* label, float alpha)
{
    SmartReference<Text> control = new Text(label);
    // The alpha is set on the label's font, which lets a row be shown fainter.
    control->getFont().setAlpha(alpha);
    mRows->addElement(control);
    return control;
}

SmartReference<Button> PropertyRows::smallButton(const char* label, ControlCallback::Handler handler)
{
    SmartReference<Button> control = new Button(label);
    control->setSmall(true);
    control->mCallback = callback(handler);
    mRows->addElement(control);
    return control;
}

SmartReference<Drawer> PropertyRows::addDrawerTo(AutoWindow& panel, const char* title, bool open, bool minor)
{
    // The rows are laid out before the window becomes the drawer's content.
    mRows->arrangeElements();
    SmartReference<Drawer> drawer = new Drawer(title);
    drawer->setMinor(minor);
    drawer->setContainedControl(mRows);
    drawer->setOpen(open);
    panel.addElement(drawer);
    panel.addReturn(1);
    // The filled window stays with the drawer; rows added after this go to the next drawer.
    mRows = new AutoWindow(nullptr);
    return drawer;
}

} // namespace vesk
