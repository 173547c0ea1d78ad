#pragma once

#include "corvane/gui/ColorPicker.h"
#include "corvane/material/fields/MatField.h"
#include "corvane/platform/core/FourCC.h"

namespace vesk {

// A linear RGB colour: three consecutive floats, written separated by
// single blanks. A colour of light, or a colour that weighs a blend per
// channel (a factor).
class MatFieldColor : public MatField
{
public:
    static constexpr uint32_t sType = fourCC("DCLR");

    MatFieldColor(const char* name, float* rgb, Role role) : MatField(name, role), mValue(rgb) {}

    uint32_t getType() const override { return sType; }
    void copyFrom(const MatField* other) override;
    // Three numbers; fewer, one that is no number, or one that is not
    // finite keep the colour.
    bool readValue(StringParse& in) override;
    void writeValue(StringParse& out) const override;
    bool hasPlainValue() const override { return true; }
    // A colour well bound to the three floats; without its label when the
    // label is hidden.
    void placeGUI(AutoWindow* window) override;

private:
    float* mValue;
    SmartReference<ColorPicker> mPicker;
};

} // namespace vesk
