/*
 * Builds material texts that set each number or colour field of every registered subroutine class,
 * in its slot, to a value far past its bound. Each case pairs that text with the same text with
 * the value clamped, and with a text that leaves the field's line out. fieldBoundCases allocates
 * each class to read its field list. addCases builds a common start from the default material
 * text, any blocks and lines the class needs from sSettings, and a line setting each strength
 * field to 1. It then adds one case per past value, clamped within the range boundOf picks by the
 * field's role.
 */
#include "support/FieldBoundCases.h"

#include <algorithm>
#include <sstream>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/SubroutineRegistry.h"
#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/frame/BrightnessBound.h"

namespace corvane_test {

namespace {

using vesk::MatField;

// This is near the largest finite float (about 3.4e38). It is past every bound yet still a finite
// number the text can spell.
constexpr float sPast = 3e38f;

// What a class needs to draw what its fields do: blocks of other slots
// beside it (Dota Specular reads the fresnel ramps that Dota Color binds),
// and lines of its own block. A white map hides a weight past its range,
// which the occlusion weights blend a map with as x * map + (1 - x).
struct ClassSetting
{
    const char* className;
    const char* blocks;
    const char* lines;
};

const ClassSetting sSettings[] = {
    {"SRReflectivityDota", "@Sub SRAlbedo = SRAlbedoDota\n@End\n", ""},
    {"SROcclusionMap", "", "    Occlusion Map = data/texture/gray.tga\n    Cavity Map = data/texture/gray.tga\n"},
};

// The class's setting; nothing for a class that needs none.
ClassSetting settingOf(const char* className)
{
    // Classes are matched by their text, not their pointer. An unlisted class gets empty blocks
    // and lines.
    for (const ClassSetting& setting : sSettings)
        if (std::string(setting.className) == className)
            return setting;
    return {className, "", ""};
}

std::string spelled(const std::vector<float>& numbers)
{
    std::ostringstream out;
    for (size_t i = 0; i < numbers.size(); ++i)
        out << (i ? " " : "") << numbers[i];
    return out.str();
}

// The values a hostile text gives a field of the kind.
std::vector<std::vector<float>> pastValues(const MatField& field)
{
    if (field.getType() == vesk::MatFieldColor::sType)
        return {{sPast, sPast, sPast}, {-sPast, -sPast, -sPast}, {1.0f, sPast, 1.0f}};
    return {{sPast}, {-sPast}};
}

// The range the field's numbers reach the shaders within; for a value, the
// range its panel offers (a colour's is 0..1).
void boundOf(const MatField& field, float& minimum, float& maximum)
{
    const bool number = field.getType() == vesk::MatFieldFloat::sType;
    const struct {
        MatField::Role role;
        float minimum, maximum;
    } bounds[] = {
        {MatField::ROLE_VALUE, 0.0f, 1.0f},
        {MatField::ROLE_COLOR, -vesk::BrightnessBound::sMaximum, vesk::BrightnessBound::sMaximum},
        {MatField::ROLE_STRENGTH, -vesk::BrightnessBound::sMaximum, vesk::BrightnessBound::sMaximum},
        {MatField::ROLE_FACTOR, vesk::MaterialSubroutine::sFactorMinimum, vesk::MaterialSubroutine::sFactorMaximum},
    };
    // The role picks the range. A value gets 0..1, a colour or a strength gets plus or minus the
    // brightness bound, and a factor gets the subroutine's factor range.
    for (const auto& bound : bounds)
        if (bound.role == field.getRole()) {
            minimum = bound.minimum;
            maximum = bound.maximum;
        }
    // A float value field replaces the role's 0..1 with its own panel range. A colour value keeps
    // 0..1.
    if (number && field.getRole() == MatField::ROLE_VALUE) {
        const auto& value = static_cast<const vesk::MatFieldFloat&>(field);
        minimum = value.getMinimum();
        maximum = value.getMaximum();
    }
}

bool numberOrColour(const MatField& field)
{
    return field.getType() == vesk::MatFieldFloat::sType || field.getType() == vesk::MatFieldColor::sType;
}

void addCases(const vesk::SubroutineClass& row, const vesk::MaterialSubroutine& subroutine,
              std::vector<FieldBoundCase>& cases)
{
    const std::string head =
        std::string("@Sub ") + vesk::SubroutineRegistry::sSlotNames[row.slot] + " = " + row.className + "\n";
    std::string strengths;
    // Every strength field is written as 1, so a field that a strength multiplies is not hidden by
    // a strength of 0.
    for (size_t i = 0; i < subroutine.getFieldCount(); ++i)
        if (subroutine.getField(i)->getRole() == MatField::ROLE_STRENGTH)
            strengths += "    " + subroutine.getField(i)->mName + " = 1\n";
    const ClassSetting setting = settingOf(row.className);
    // The order is the default text, then the other slots' blocks, then this class's @Sub head,
    // its needed lines and its strengths. textWith appends one field line and closes the block
    // with @End.
    const std::string start =
        std::string(vesk::MaterialResource::sDefaultText) + setting.blocks + head + setting.lines + strengths;
    const auto textWith = [&](const std::string& line) { return start + line + "@End\n"; };
    for (size_t i = 0; i < subroutine.getFieldCount(); ++i) {
        const MatField& field = *subroutine.getField(i);
        if (!numberOrColour(field))
            continue;
        float minimum, maximum;
        boundOf(field, minimum, maximum);
        for (const std::vector<float>& value : pastValues(field)) {
            std::vector<float> within(value.size());
            // Each number is clamped on its own. For example, the colour {1, 3e38, 1} becomes {1,
            // max, 1} with the colour range.
            for (size_t n = 0; n < value.size(); ++n)
                within[n] = std::clamp(value[n], minimum, maximum);
            const std::string line = "    " + field.mName + " = " + spelled(value) + "\n";
            // The substring starts at the line's fourth character and drops the newline. So "
            // Gloss = 3e+38\n" gives a name like "<class> in <slot>: Gloss = 3e+38".
            cases.push_back({std::string(row.className) + " in " + vesk::SubroutineRegistry::sSlotNames[row.slot] +
                                 ":" + line.substr(3, line.size() - 4),
                             field.mName, field.getRole(), textWith(line),
                             textWith("    " + field.mName + " = " + spelled(within) + "\n"), textWith("")});
        }
    }
}

} // namespace

std::vector<FieldBoundCase> fieldBoundCases()
{
    std::vector<FieldBoundCase> cases;
    // One material owns every allocated subroutine while its fields are read.
    vesk::MaterialResource material;
    for (int i = 0; i < vesk::SubroutineRegistry::sClassCount; ++i) {
        const vesk::SubroutineClass& row = vesk::SubroutineRegistry::sClasses[i];
        vesk::MaterialSubroutine::Init init;
        init.material = &material;
        init.slot = row.slot;
        const vesk::SmartReference<vesk::MaterialSubroutine> subroutine =
            vesk::MaterialSubroutine::allocByName(init, row.className);
        // A class that allocByName cannot make adds no cases.
        if (subroutine)
            addCases(row, *subroutine, cases);
    }
    return cases;
}

} // namespace corvane_test
