#pragma once

#include "corvane/gui/Slider.h"
#include "corvane/gui/TextBox.h"
#include "corvane/material/fields/MatField.h"
#include "corvane/platform/core/FourCC.h"

namespace vesk {

// A number with the range and slider curve its panel controls show. The
// controls are made when the panel first places the field; until then the
// field keeps what they will need.
class MatFieldFloat : public MatField
{
public:
    static constexpr uint32_t sType = fourCC("DFLT");

    MatFieldFloat(const char* name, float& value, float minimum, float maximum, float logScale, Role role)
        : MatField(name, role), mValue(value), mMinimum(minimum), mMaximum(maximum), mLogScale(logScale)
    {
    }

    uint32_t getType() const override { return sType; }
    void copyFrom(const MatField* other) override;
    // Subroutines grey out a number that another setting overrides.
    // Greys the slider and the text box.
    void setEnabled(bool enabled) override;
    // A slider with the label over the field's range and curve and a text
    // box, both bound to the value; the row ends only after a line break.
    void placeGUI(AutoWindow* window) override;
    bool readValue(StringParse& in) override;
    void writeValue(StringParse& out) const override;
    bool hasPlainValue() const override { return true; }

    float getMinimum() const { return mMinimum; }
    float getMaximum() const { return mMaximum; }
    float getLogScale() const { return mLogScale; }
    bool isEnabled() const { return mEnabled; }

private:
    float& mValue;
    float mMinimum;
    float mMaximum;
    float mLogScale;
    bool mEnabled = true;
    SmartReference<Slider> mSlider;
    SmartReference<TextBox> mTextBox;
};

} // namespace vesk
