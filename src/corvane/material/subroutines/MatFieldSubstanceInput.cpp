/*
 * Turns one archive input into an editable material field. The constructor copies the input's
 * value into four floats and four ints. The text reader and the GUI controls edit that copy, and
 * setValue writes it back to the input. The controls are built once, at the first placeGUI, from
 * the input's identifier, widget and type, and each control is bound to one element of the copy.
 * Every control change calls onValueChanged, which pushes the copy into the input and makes the
 * archive compute again.
 */
#include "corvane/material/subroutines/MatFieldSubstanceInput.h"

#include <algorithm>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/CheckBox.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/Text.h"
#include "corvane/gui/TextBox.h"

namespace vesk {

namespace {

// The output size is chosen as a power of two: the item index is its
// base-2 logarithm.
const char* const sSizes[] = {"1", "2", "4", "8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096"};
// Space added before every control after the first, and only for the width and height lists.
constexpr float sSizeListGap = 26.0f;

// For example, "base_color" becomes "base color"; the seed identifier gets a fixed label instead.
std::string makeLabel(const std::string& identifier)
{
    if (identifier == SubstanceInputDesc::sRandomSeed)
        return "Random Seed";
    std::string label = identifier;
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

} // namespace

MatFieldSubstanceInput::MatFieldSubstanceInput(const SmartReference<SubstanceResource>& archive, SubstanceInput& input)
    : MatField(input.getDesc().identifier.c_str(), ROLE_VALUE), mLabel(makeLabel(input.getDesc().identifier)),
      mArchive(archive), mInput(input)
{
    // Starts the copy from the input's current value, so writeValue has data even before any read.
    getValue();
}

bool MatFieldSubstanceInput::hasValue() const
{
    const SubstanceInputDesc& desc = mInput.getDesc();
    // When both counts are zero, nothing is stored and readValue skips the line.
    return desc.getFloatCount() + desc.getIntCount() > 0;
}

bool MatFieldSubstanceInput::readValue(StringParse& in)
{
    if (!hasValue())
        return true;
    // The values are read into locals first, so a read that fails part-way leaves both the copy
    // and the input unchanged.
    float floats[4];
    int32_t ints[4];
    if (!in.readFinite(floats, 4, mName.c_str()))
        return false;
    for (int32_t& value : ints)
        if (!readToken(in, value))
            return false;
    std::copy(floats, floats + 4, mFloats);
    std::copy(ints, ints + 4, mInts);
    setValue();
    return true;
}

void MatFieldSubstanceInput::writeValue(StringParse& out) const
{
    for (float value : mFloats)
        out << value << ' ';
    // The integers follow the floats, one space apart, in the same order readValue reads them
    // back.
    out << mInts[0] << ' ' << mInts[1] << ' ' << mInts[2] << ' ' << mInts[3];
}

void MatFieldSubstanceInput::getValue()
{
    // This assumes the input exposes at least four floats and four ints.
    std::copy(mInput.getFloats(), mInput.getFloats() + 4, mFloats);
    std::copy(mInput.getInts(), mInput.getInts() + 4, mInts);
}

void MatFieldSubstanceInput::setValue()
{
    mInput.setValue(mFloats, mInts);
}

void MatFieldSubstanceInput::onValueChanged(Control*, void* field)
{
    // field is the this pointer registered in the callback built in makeControls, so the cast
    // returns the same object.
    MatFieldSubstanceInput& input = *static_cast<MatFieldSubstanceInput*>(field);
    input.setValue();
    // Every change recomputes the archive, so a control that calls back on each step triggers a
    // compute on each step.
    input.mArchive->compute();
}

void MatFieldSubstanceInput::placeGUI(AutoWindow* window)
{
    // The controls are made only once; later placements add the same controls again, which keep
    // their bindings to the copy.
    if (!mControlsMade) {
        mControlsMade = true;
        makeControls();
    }
    // A widget and type that match no branch in makeControls get no controls and no row end.
    if (mControls.empty())
        return;
    for (size_t i = 0; i < mControls.size(); ++i) {
        // The output size's width and height lists stand apart.
        if (i > 0 && mSizeLists)
            window->addSpace(sSizeListGap);
        window->addElement(mControls[i]);
    }
    window->addReturn(1);
}

SmartReference<Control> MatFieldSubstanceInput::sizeList(const char* label, int32_t& log2Size,
                                                        const ControlCallback& changed)
{
    const SmartReference<ListBox> list(new ListBox(label));
    // Item i reads 2 to the power i, so picking "256" stores 8 in log2Size.
    for (const char* size : sSizes)
        list->addItem(size);
    list->trackValue(log2Size);
    list->mCallback = changed;
    return list;
}

template <typename T>
SmartReference<Control> MatFieldSubstanceInput::textBox(T& value, const ControlCallback& changed)
{
    // The box has no label of its own; a Text or a slider placed before it carries the label.
    const SmartReference<TextBox> box(new TextBox(nullptr));
    box->trackValue(value);
    box->mCallback = changed;
    return box;
}

void MatFieldSubstanceInput::makeControls()
{
    const SubstanceInputDesc& desc = mInput.getDesc();
    // One callback, carrying this, serves every control of the field.
    const ControlCallback changed{onValueChanged, this};
    // The output size is checked by identifier before any widget kind is checked. Its width and
    // height logarithms sit in the first two ints.
    if (desc.identifier == SubstanceInputDesc::sOutputSize) {
        mSizeLists = true;
        mControls.push_back(sizeList("Width", mInts[0], changed));
        mControls.push_back(sizeList("Height", mInts[1], changed));
    } else if (desc.widget == SubstanceInputDesc::WIDGET_TOGGLE_BUTTON) {
        const SmartReference<CheckBox> box(new CheckBox(mLabel.c_str()));
        box->trackValue(mInts[0]);
        box->mCallback = changed;
        mControls.push_back(box);
    } else if (desc.widget == SubstanceInputDesc::WIDGET_COLOR) {
        const SmartReference<ColorPicker> well(new ColorPicker(mLabel.c_str()));
        well->trackColor(mFloats);
        well->mCallback = changed;
        mControls.push_back(well);
    } else if (desc.widget <= SubstanceInputDesc::WIDGET_ANGLE && desc.type == SubstanceInputDesc::sTypeInteger) {
        mControls.push_back(new Text((mLabel + ":").c_str()));
        mControls.push_back(textBox(mInts[0], changed));
    } else if (desc.widget <= SubstanceInputDesc::WIDGET_ANGLE && desc.type == SubstanceInputDesc::sTypeFloat) {
        // The slider takes its range from the description. The text box beside it edits the same
        // float, so both always show one value.
        const SmartReference<Slider> slider(new Slider(mLabel.c_str()));
        slider->setRange(desc.minimum, desc.maximum);
        slider->trackValue(mFloats[0]);
        slider->mCallback = changed;
        mControls.push_back(slider);
        mControls.push_back(textBox(mFloats[0], changed));
    }
}

} // namespace vesk
