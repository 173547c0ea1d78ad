#include "corvane/scene/objects/PropertyRows.h"

namespace vesk {

PropertyRows::PropertyRows(void* owner) : mOwner(owner), mRows(new AutoWindow(nullptr)) {}

ControlCallback PropertyRows::callback(ControlCallback::Handler handler) const
{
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
    valueBox(value, handler);
    return control;
}

SmartReference<TextBox> PropertyRows::valueBox(float& value, ControlCallback::Handler handler, bool stretchable)
{
    SmartReference<TextBox> control = new TextBox("");
    control->setStretchable(stretchable);
    control->trackValue(value);
    control->mCallback = callback(handler);
    mRows->addElement(control);
    return control;
}

SmartReference<ColorPicker> PropertyRows::colorWell(float* rgb)
{
    SmartReference<ColorPicker> control = new ColorPicker(nullptr);
    control->trackColor(rgb);
    mRows->addElement(control);
    return control;
}

SmartReference<TextureBox> PropertyRows::textureBox(const char* label, SmartReference<TextureResource>& texture,
                                                    const cpr::TextureDesc& desc, uint32_t flags)
{
    SmartReference<TextureBox> control = new TextureBox(label);
    control->trackValue(texture, desc, flags);
    mRows->addElement(control);
    return control;
}

SmartReference<ListBox> PropertyRows::listBox(const char* label, std::initializer_list<const char*> items,
                                              int32_t* index, ControlCallback::Handler handler)
{
    SmartReference<ListBox> control = new ListBox(label);
    for (const char* item : items)
        control->addItem(item);
    if (index)
        control->trackValue(*index);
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
    mRows->arrangeElements();
    SmartReference<Drawer> drawer = new Drawer(title);
    drawer->setMinor(minor);
    drawer->setContainedControl(mRows);
    drawer->setOpen(open);
    panel.addElement(drawer);
    panel.addReturn(1);
    mRows = new AutoWindow(nullptr);
    return drawer;
}

} // namespace vesk
