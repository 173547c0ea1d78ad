#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/gui/Control.h"
#include "corvane/gui/ControlCallback.h"
#include "corvane/material/fields/MatField.h"
#include "corvane/material/substance/SubstanceInput.h"
#include "corvane/material/substance/SubstanceResource.h"
#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

// One editable input of a Substance archive, named by its identifier. The
// value lives in the archive's input; the field keeps the archive alive and
// a copy of the value as four floats and four integers, of which the
// input's type uses some.
class MatFieldSubstanceInput : public MatField
{
public:
    static constexpr uint32_t sType = fourCC("DSUB");

    MatFieldSubstanceInput(const SmartReference<SubstanceResource>& archive, SubstanceInput& input);

    uint32_t getType() const override { return sType; }
    // Inputs of a type that holds neither floats nor integers have none.
    bool hasValue() const override;
    // Four floats and four integers; the input takes them when all eight read.
    // A line for an input without a value is passed over.
    bool readValue(StringParse& in) override;
    // The four floats, then the four integers.
    void writeValue(StringParse& out) const override;

    // The input's value into the copy.
    void getValue();
    // The copy into the input.
    void setValue();
    // A control changed the copy: the input takes it and the archive renders.
    static void onValueChanged(Control* sender, void* field);
    // The control the input's widget asks for, bound to the copy, then a
    // row end; nothing for widgets and types without one.
    void placeGUI(AutoWindow* window) override;

    // The identifier with blanks for '_'; "Random Seed" for the seed.
    const std::string& getLabel() const { return mLabel; }
    const SubstanceInput& getInput() const { return mInput; }

    float mFloats[4] = {};
    int32_t mInts[4] = {};

private:
    void makeControls();
    // A list of the power-of-two sizes, its index bound to the logarithm.
    static SmartReference<Control> sizeList(const char* label, int32_t& log2Size, const ControlCallback& changed);
    // A text box bound to one component of the copy.
    template <typename T>
    SmartReference<Control> textBox(T& value, const ControlCallback& changed);

    std::string mLabel;
    SmartReference<SubstanceResource> mArchive;
    SubstanceInput& mInput;
    // Made at the first placement, then kept so the panel re-adds them.
    std::vector<SmartReference<Control>> mControls;
    bool mControlsMade = false;
    bool mSizeLists = false;
};

} // namespace vesk
