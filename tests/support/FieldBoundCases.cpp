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

constexpr float sPast = 3e38f;

// What a class needs beside it to draw: Dota Specular reads the fresnel
// ramps that Dota Color binds.
const struct {
    const char* className;
    const char* blocks;
} sCompanions[] = {
    {"SRReflectivityDota", "@Sub SRAlbedo = SRAlbedoDota\n@End\n"},
};

std::string companionOf(const char* className)
{
    for (const auto& companion : sCompanions)
        if (std::string(companion.className) == className)
            return companion.blocks;
    return "";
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

// The range the field's numbers reach the shaders within.
void boundOf(const MatField& field, float& minimum, float& maximum)
{
    minimum = -vesk::BrightnessBound::sMaximum;
    maximum = vesk::BrightnessBound::sMaximum;
    if (field.getRole() != MatField::ROLE_FACTOR)
        return;
    minimum = vesk::MaterialSubroutine::sFactorMinimum;
    maximum = vesk::MaterialSubroutine::sFactorMaximum;
    if (field.getType() == vesk::MatFieldFloat::sType) {
        const auto& number = static_cast<const vesk::MatFieldFloat&>(field);
        minimum = number.getMinimum();
        maximum = number.getMaximum();
    }
}

bool bounded(const MatField& field)
{
    return field.getRole() != MatField::ROLE_VALUE;
}

void addCases(const vesk::SubroutineClass& row, const vesk::MaterialSubroutine& subroutine,
              std::vector<FieldBoundCase>& cases)
{
    const std::string head =
        std::string("@Sub ") + vesk::SubroutineRegistry::sSlotNames[row.slot] + " = " + row.className + "\n";
    std::string strengths;
    for (size_t i = 0; i < subroutine.getFieldCount(); ++i)
        if (subroutine.getField(i)->getRole() == MatField::ROLE_STRENGTH)
            strengths += "    " + subroutine.getField(i)->mName + " = 1\n";
    const std::string start = vesk::MaterialResource::sDefaultText + companionOf(row.className) + head + strengths;
    const auto textWith = [&](const std::string& line) { return start + line + "@End\n"; };
    for (size_t i = 0; i < subroutine.getFieldCount(); ++i) {
        const MatField& field = *subroutine.getField(i);
        if (!bounded(field))
            continue;
        float minimum, maximum;
        boundOf(field, minimum, maximum);
        for (const std::vector<float>& value : pastValues(field)) {
            std::vector<float> within(value.size());
            for (size_t n = 0; n < value.size(); ++n)
                within[n] = std::clamp(value[n], minimum, maximum);
            const std::string line = "    " + field.mName + " = " + spelled(value) + "\n";
            cases.push_back({std::string(row.className) + " in " + vesk::SubroutineRegistry::sSlotNames[row.slot] +
                                 ":" + line.substr(3, line.size() - 4),
                             field.getRole(), textWith(line),
                             textWith("    " + field.mName + " = " + spelled(within) + "\n"), textWith("")});
        }
    }
}

} // namespace

std::vector<FieldBoundCase> fieldBoundCases()
{
    std::vector<FieldBoundCase> cases;
    vesk::MaterialResource material;
    for (int i = 0; i < vesk::SubroutineRegistry::sClassCount; ++i) {
        const vesk::SubroutineClass& row = vesk::SubroutineRegistry::sClasses[i];
        vesk::MaterialSubroutine::Init init;
        init.material = &material;
        init.slot = row.slot;
        const vesk::SmartReference<vesk::MaterialSubroutine> subroutine =
            vesk::MaterialSubroutine::allocByName(init, row.className);
        if (subroutine)
            addCases(row, *subroutine, cases);
    }
    return cases;
}

} // namespace corvane_test
