#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// One input of a Substance graph as its archive describes it: what it is
// called, the kind of value it takes, the control that edits it and the
// value it starts with.
struct SubstanceInputDesc
{
    // Type numbers: 0 to 3 hold one to four floats, 4 one integer, 8 to 10
    // two to four integers; the others carry no value here.
    static constexpr int sTypeFloat = 0;
    static constexpr int sTypeInteger = 4;
    static constexpr int sTypeInteger2 = 8;

    // The engine's own inputs that a graph may declare: the render's size
    // (two base-2 logarithms) and the seed of its noises.
    static constexpr const char* sOutputSize = "$outputsize";
    static constexpr const char* sRandomSeed = "$randomseed";

    // Widget numbers of the description's control names.
    enum Widget {
        WIDGET_NONE = 0,
        WIDGET_SLIDER = 1,
        WIDGET_ANGLE = 2,
        WIDGET_COLOR = 3,
        WIDGET_TOGGLE_BUTTON = 4,
        WIDGET_COMBO_BOX = 5,
        WIDGET_IMAGE = 6,
        WIDGET_POSITION = 7,
        WIDGET_OTHER = 8
    };

    std::string identifier;
    int type = sTypeFloat;
    int widget = WIDGET_NONE;
    float minimum = 0.0f;
    float maximum = 1.0f;
    // The starting value: the components of the type, the rest 0.
    float floats[4] = {};
    int32_t ints[4] = {};

    // How many floats and how many integers the type holds.
    int getFloatCount() const { return type >= 0 && type <= 3 ? type + 1 : 0; }
    int getIntCount() const
    {
        if (type == sTypeInteger)
            return 1;
        return type >= sTypeInteger2 && type <= 10 ? type - sTypeInteger2 + 2 : 0;
    }
};

} // namespace vesk
