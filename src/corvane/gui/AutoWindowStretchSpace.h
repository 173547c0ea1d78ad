#pragma once

#include "corvane/gui/Control.h"

namespace vesk {

// An invisible filler of an auto-layout row: it takes a share of the row's
// spare width on top of its own (1 point unless its bounds say otherwise).
class AutoWindowStretchSpace : public Control
{
public:
    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
};

} // namespace vesk
