#pragma once

#include <string>
#include <vector>

#include "corvane/material/fields/MatField.h"

namespace corvane_test {

// One value past its bound that a material text can give a number or
// colour field: the material texts to draw it with.
struct FieldBoundCase
{
    // The class, its slot, and the field's line.
    std::string name;
    // The field's full name, as the text holds it.
    std::string field;
    vesk::MatField::Role role;
    // The default material with the class in its slot and the field at the
    // value. The other strengths of the class are 1, so that what the field
    // scales or is scaled by shows (some start at 0), and the maps a weight
    // blends are mid-grey, so that a weight past its range shows.
    std::string text;
    // The same with each number of the value brought within the field's
    // bound: 0..255 in size for a colour or a strength, the factor's range
    // for a blend factor, the panel's range for a value.
    std::string boundText;
    // The same without the field's line: the field at its default (a
    // strength at 1).
    std::string plainText;
};

// A case for every number and colour field of every class, in every slot
// the registry puts it, read from the classes' own field lists: every
// number of the value at 3e38, at -3e38, and (for a colour) one channel at
// 3e38. Allocating the classes needs the device.
std::vector<FieldBoundCase> fieldBoundCases();

} // namespace corvane_test
