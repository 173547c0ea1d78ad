/*
 * Binds a tracker's converter to a variable and prints its label; the explicit instantiations at
 * the end are the only types for which trackValue links.
 */
#include "corvane/gui/ValueTracker.h"

#include <string>

#include "corvane/gui/GUILook.h"
#include "corvane/gui/ValueTrackerTypedConverter.h"

namespace vesk {

ValueTracker::ValueTracker()
{
    // Every tracker starts bound to its own float, so mConverter is never null; called from the
    // constructor, the virtual call reaches this class's empty trackNewValue.
    trackValue(mOwnValue);
}

ValueTracker::~ValueTracker() = default;

template <typename T>
void ValueTracker::trackValue(T& variable)
{
    mConverter = new TypedConverter<T>(variable);
    trackNewValue();
}

void ValueTracker::trackNewValue() {}

void ValueTracker::printLabel(float x, float y) const
{
    labelFont().printAt(x, y, mText.c_str());
}

Font ValueTracker::labelFont() const
{
    return GUILook::labelFont(mFont, mEnabled);
}

// Binding any type not listed here fails at link time.
template void ValueTracker::trackValue<float>(float&);
template void ValueTracker::trackValue<int>(int&);
template void ValueTracker::trackValue<unsigned int>(unsigned int&);
template void ValueTracker::trackValue<unsigned char>(unsigned char&);
template void ValueTracker::trackValue<bool>(bool&);
template void ValueTracker::trackValue<ValueTracker::HexInt>(ValueTracker::HexInt&);
template void ValueTracker::trackValue<std::string>(std::string&);

} // namespace vesk
