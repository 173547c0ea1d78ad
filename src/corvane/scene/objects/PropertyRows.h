#pragma once

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/CheckBox.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/ControlCallback.h"
#include "corvane/gui/Drawer.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/Text.h"
#include "corvane/gui/TextBox.h"
#include "corvane/gui/TextureBox.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

// The rows of one drawer of a scene object's property panel, built into an
// untitled auto-laid-out window. Every control reports its edits to the one
// owner given at construction (the object the panel shows), so the object's
// handlers find it in their user data.
class PropertyRows
{
public:
    explicit PropertyRows(void* owner);

    // A slider over [minimum, maximum] with the knob-to-value exponent
    // (1: linear), bound to the value, and an unlabelled box on the same
    // value and handler for typing it.
    SmartReference<Slider> slider(const char* label, float minimum, float maximum, float exponent, float& value,
                                  ControlCallback::Handler handler = nullptr);
    SmartReference<TextBox> valueBox(float& value, ControlCallback::Handler handler = nullptr, bool stretchable = false);
    // An unlabelled colour well on a linear RGB colour.
    SmartReference<ColorPicker> colorWell(float* rgb);
    SmartReference<TextureBox> textureBox(const char* label, SmartReference<TextureResource>& texture,
                                          const cpr::TextureDesc& desc, uint32_t flags);
    // A list box of the items, bound to the item index when one is given.
    SmartReference<ListBox> listBox(const char* label, std::initializer_list<const char*> items, int32_t* index,
                                    ControlCallback::Handler handler = nullptr);
    SmartReference<CheckBox> checkBox(const char* label, bool& value, ControlCallback::Handler handler = nullptr);
    // A label whose font is drawn at the alpha.
    SmartReference<Text> text(const char* label, float alpha = 1.0f);
    SmartReference<Button> smallButton(const char* label, ControlCallback::Handler handler);
    void gap() { mRows->addStretchSpace(); }
    void newRow() { mRows->addReturn(1); }

    // The rows laid out as the content of a drawer, which goes into the
    // panel in a row of its own. The rows start empty again.
    SmartReference<Drawer> addDrawerTo(AutoWindow& panel, const char* title, bool open = true, bool minor = false);

    AutoWindow& getRows() { return *mRows; }

private:
    ControlCallback callback(ControlCallback::Handler handler) const;

    void* mOwner;
    SmartReference<AutoWindow> mRows;
};

} // namespace vesk
