#pragma once

#include <string>
#include <type_traits>

#include "corvane/gui/ValueTracker.h"
#include "corvane/gui/ValueTrackerConverter.h"

namespace vesk {

// The converter of one bound variable of type T: every conversion is the
// type's rule in Converter. Numbers written through it count as seen; a text
// written through it does not, so the next detectChange makes the widget
// show the value in its canonical form.
template <typename T>
class ValueTracker::TypedConverter final : public TypedConverterBase
{
public:
    explicit TypedConverter(T& variable) : mVariable(&variable), mLastValue(variable) {}

    bool toString(char* buffer, unsigned size) const override
    {
        return Converter::toString(*mVariable, buffer, size);
    }
    bool fromString(const char* text) override { return Converter::fromString(*mVariable, text); }
    int toInt() const override { return Converter::toInt(*mVariable); }
    void fromInt(int number) override
    {
        Converter::fromInt(*mVariable, number);
        mLastValue = *mVariable;
    }
    float toFloat() const override { return Converter::toFloat(*mVariable); }
    void fromFloat(float number) override
    {
        Converter::fromFloat(*mVariable, number);
        mLastValue = *mVariable;
    }
    bool toBool() const override { return Converter::toBool(*mVariable); }
    void fromBool(bool flag) override
    {
        Converter::fromBool(*mVariable, flag);
        mLastValue = *mVariable;
    }
    bool detectChange() override
    {
        const bool changed = !Converter::same(*mVariable, mLastValue);
        mLastValue = *mVariable;
        return changed;
    }

    size_t textCapacity() const override
    {
        if constexpr (std::is_same<T, std::string>::value)
            return mVariable->size() + 1;
        return sNumberTextSize;
    }
    bool holdsText() const override { return std::is_same<T, std::string>::value; }
    bool holdsDecimal() const override
    {
        return !std::is_same<T, std::string>::value && !std::is_same<T, HexInt>::value;
    }
    bool holdsFraction() const override { return std::is_floating_point<T>::value; }

private:
    T* mVariable;
    T mLastValue;
};

} // namespace vesk
