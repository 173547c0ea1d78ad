#pragma once

#include <string>

#include "corvane/gui/Text.h"
#include "corvane/material/fields/MatField.h"
#include "corvane/platform/core/FourCC.h"

namespace vesk {

// A line of explanation in the panel. It has no name, so the material text
// never holds it.
class MatFieldComment : public MatField
{
public:
    static constexpr uint32_t sType = fourCC("DCOM");

    MatFieldComment(const char* text, bool tinted) : MatField("", ROLE_VALUE), mText(text ? text : ""), mTinted(tinted)
    {
    }

    uint32_t getType() const override { return sType; }
    // One integer, dropped.
    bool readValue(StringParse& in) override;
    void writeValue(StringParse& out) const override;

    // The text, dark red and half clear when tinted.
    void placeGUI(AutoWindow* window) override;

    const std::string& getText() const { return mText; }
    bool isTinted() const { return mTinted; }

private:
    std::string mText;
    bool mTinted;
    SmartReference<Text> mLabel;
};

} // namespace vesk
