#pragma once

#include <string>
#include <vector>

#include "corvane/gui/ListBox.h"
#include "corvane/material/fields/MatField.h"
#include "corvane/platform/core/FourCC.h"

namespace vesk {

// A choice from a list, stored and written as the item's index. Indices
// outside the list are kept as read; their users clamp them.
class MatFieldEnum : public MatField
{
public:
    static constexpr uint32_t sType = fourCC("DNUM");

    // items: names ending with a null entry, copied.
    MatFieldEnum(const char* name, int& value, const char* const* items);

    uint32_t getType() const override { return sType; }
    void copyFrom(const MatField* other) override;
    bool readValue(StringParse& in) override;
    void writeValue(StringParse& out) const override;
    bool hasPlainValue() const override { return true; }

    // A list box with the label and the items, bound to the index, then a
    // stretch space, and a row end after a line break.
    void placeGUI(AutoWindow* window) override;

    const std::vector<std::string>& getItems() const { return mItems; }

private:
    int& mValue;
    std::vector<std::string> mItems;
    SmartReference<ListBox> mListBox;
};

} // namespace vesk
