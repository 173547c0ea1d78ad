#pragma once

#include "corvane/gui/CheckBox.h"
#include "corvane/material/fields/MatField.h"
#include "corvane/platform/core/FourCC.h"

namespace vesk {

// A switch, written "0" or "1".
class MatFieldBool : public MatField
{
public:
    static constexpr uint32_t sType = fourCC("DBLN");

    MatFieldBool(const char* name, bool& value) : MatField(name, ROLE_VALUE), mValue(value) {}

    uint32_t getType() const override { return sType; }
    void copyFrom(const MatField* other) override;
    // One integer, 0 or 1; anything else keeps the value.
    bool readValue(StringParse& in) override;
    void writeValue(StringParse& out) const override;
    bool hasPlainValue() const override { return true; }
    // A check box with the label, bound to the value.
    void placeGUI(AutoWindow* window) override;

private:
    bool& mValue;
    // Made at the first placement, then kept so the panel re-adds it.
    SmartReference<CheckBox> mCheckBox;
};

} // namespace vesk
