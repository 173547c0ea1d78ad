#pragma once

#include <cctype>
#include <cstdint>
#include <string>

#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/platform/core/StringParse.h"

namespace vesk {

class AutoWindow;

// One editable parameter of a shading subroutine. The subroutine owns the
// value; the field knows where it is, how the material text spells it and
// how to take it over from a like field of another subroutine.
class MatField : public SmartReferenceObject
{
public:
    // What a number or a colour is to the shaders, which decides the bound
    // it reaches them within (MaterialSubroutine's send calls). Every
    // number and colour field states it: there is no default, so that a
    // new field is never left unbounded by mistake.
    enum Role : uint8_t {
        // A quantity sent as it is, which no shader weighs a blend by nor
        // scales a colour by: an index, an exponent, a size, an angle, a
        // switch or a choice.
        ROLE_VALUE,
        // A colour, sent times its strength.
        ROLE_COLOR,
        // What a colour is scaled by.
        ROLE_STRENGTH,
        // A weight that blends between two values, or a share of an effect
        // (a lerp weight, an x and 1 - x pair, a wrap): within 0..1.
        ROLE_FACTOR,
    };

    MatField(const char* name, Role role);

    // The kind's four-character code.
    virtual uint32_t getType() const = 0;
    // Takes the other field's value; callers pair fields of equal kind and name.
    virtual void copyFrom(const MatField* other);
    // Greys the field's controls out; kinds without controls ignore it.
    virtual void setEnabled(bool enabled);
    // Appends the field's controls to a panel row; the base shows nothing.
    virtual void placeGUI(AutoWindow* window);
    // Reads the value text alone. The value changes only when the whole
    // value parses; false tells the caller it did not.
    virtual bool readValue(StringParse& in) = 0;
    virtual void writeValue(StringParse& out) const = 0;
    // Reading sets this value and nothing else (numbers, colours, switches,
    // choices), so the material reader may state it again.
    virtual bool hasPlainValue() const { return false; }
    // Whether the field has a value at all; the material text holds no line
    // for one without.
    virtual bool hasValue() const { return true; }
    // Reading may set fields of other subroutines, through the handlers of
    // texture fields it fills, after the text has stated their values.
    virtual bool setsOtherFields() const { return false; }

    Role getRole() const { return mRole; }

    // The name up to its first ';': the suffix tells apart fields that show
    // the same label.
    std::string getDisplayName() const;
    // One line of the material text; nothing for a field without a name or
    // without a value.
    void write(StringParse& out) const;

    // The full name, suffix included: what the text stores and lookups match.
    std::string mName;
    // In the panel, the row ends after the field.
    bool mLineBreak = true;
    bool mHideLabel = false;

protected:
    // The end of the field's place in its row: a new row after a line
    // break, else a stretch space before the next field.
    void endPlace(AutoWindow* window) const;

    // One whitespace-separated token read as a T, into out only when the
    // whole token is a valid T ("5abc" or "1e10" for an int is not). Floats
    // go through the parser's finite rule instead.
    template <typename T>
    static bool readToken(StringParse& in, T& out)
    {
        T value{};
        if (!(in >> value))
            return false;
        const auto next = in.peek();
        if (next != StringParse::traits_type::eof() && !std::isspace(next))
            return false;
        out = value;
        return true;
    }

private:
    Role mRole;
};

} // namespace vesk
