/*
 * Keeps Control's desired size but always sets stretchWidth, so AutoWindow rows give it spare
 * width.
 */
#include "corvane/gui/AutoWindowStretchSpace.h"

namespace vesk {

void AutoWindowStretchSpace::getDesiredSize(float& width, float& height, bool& stretchWidth,
                                            bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    stretchWidth = true;
}

} // namespace vesk
