#pragma once

#include <cstddef>
#include <cstdint>

#include "corvane/gui/Control.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"

namespace vesk {

// The base of editing widgets (check box, slider, text box, list box): they
// do not own the value they show but are bound to a variable of their owner
// and read and write it through a converter, which also notices when
// someone else changed it. Bindable types: float, int, unsigned int,
// unsigned char, bool, HexInt and std::string.
class ValueTracker : public Control
{
public:
    // A 32-bit integer shown and typed in hexadecimal.
    struct HexInt {
        int32_t value = 0;
    };

    // The converter of a bound variable, whatever its type.
    class TypedConverterBase : public SmartReferenceObject
    {
    public:
        // True when the text and its terminator fitted.
        virtual bool toString(char* buffer, unsigned size) const = 0;
        // True when the text was parsed; the variable changes only then.
        virtual bool fromString(const char* text) = 0;
        virtual int toInt() const = 0;
        virtual void fromInt(int number) = 0;
        virtual float toFloat() const = 0;
        virtual void fromFloat(float number) = 0;
        virtual bool toBool() const = 0;
        virtual void fromBool(bool flag) = 0;
        // Whether the variable differs from the value last seen or written;
        // the current value then counts as seen.
        virtual bool detectChange() = 0;
        // The buffer size toString needs: a bound string's own length and
        // terminator, else sNumberTextSize.
        virtual size_t textCapacity() const = 0;
        // Whether the variable is a string, whose text is the user's own and
        // is never shortened like a number's.
        virtual bool holdsText() const = 0;
        // Whether the text is a decimal number (not a string, not
        // hexadecimal), which a box too narrow for it may show rounded.
        virtual bool holdsDecimal() const = 0;
        // Whether the number may have a fraction, whose figures after the
        // point a box must have room for.
        virtual bool holdsFraction() const = 0;
    };

    // Room for the text of any number a tracker binds.
    static constexpr size_t sNumberTextSize = 128;

    template <typename T>
    class TypedConverter;
    class Converter;

    ValueTracker();
    ~ValueTracker() override;

    // Binds the variable, which must outlive the binding; then calls
    // trackNewValue. Defined for the seven bindable types.
    template <typename T>
    void trackValue(T& variable);
    // Called after every binding, so a widget can show the new value.
    virtual void trackNewValue();

    const SmartReference<TypedConverterBase>& getConverter() const { return mConverter; }

protected:
    // The label with the pen at (x, y) in labelFont.
    void printLabel(float x, float y) const;
    // The control's font, or black at half alpha while disabled.
    Font labelFont() const;

    SmartReference<TypedConverterBase> mConverter;
    // What a tracker is bound to until its owner binds something else.
    float mOwnValue = 0.0f;
};

} // namespace vesk
