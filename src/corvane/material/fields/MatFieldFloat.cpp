/*
 * Binds a float owned elsewhere to the material text and to a slider with a text box beside it.
 * Both controls are made together and track the same reference.
 */
#include "corvane/material/fields/MatFieldFloat.h"

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Slider.h"

namespace vesk {

void MatFieldFloat::copyFrom(const MatField* other)
{
    if (other && other->getType() == sType)
        mValue = static_cast<const MatFieldFloat*>(other)->mValue;
}

bool MatFieldFloat::readValue(StringParse& in)
{
    return in.readFinite(&mValue, 1, mName.c_str());
}

void MatFieldFloat::writeValue(StringParse& out) const
{
    out << mValue;
}

void MatFieldFloat::setEnabled(bool enabled)
{
    // The flag is kept so that controls made at a later first placement start greyed too. Both
    // controls are created together, so checking the slider is enough.
    mEnabled = enabled;
    if (mSlider) {
        mSlider->setEnabled(enabled);
        mTextBox->setEnabled(enabled);
    }
}

void MatFieldFloat::placeGUI(AutoWindow* window)
{
    if (!mSlider) {
        mSlider = new Slider(getDisplayName().c_str());
        // Range and curve are applied only when the slider is made; the field keeps them until
        // then.
        mSlider->setRange(mMinimum, mMaximum);
        mSlider->setLogScale(mLogScale);
        mSlider->trackValue(mValue);
        mSlider->setEnabled(mEnabled);
        mTextBox = new TextBox(nullptr);
        mTextBox->trackValue(mValue);
        mTextBox->setEnabled(mEnabled);
    }
    window->addElement(mSlider);
    window->addElement(mTextBox);
    if (mLineBreak)
        window->addReturn(1);
}

} // namespace vesk
