#pragma once

#include "corvane/gui/GUIRect.h"

namespace vesk {

// Where drawn text lands, for tests that check it stays inside its window:
// every text the fonts draw is told to one observer with the extent of its
// glyphs in window points, and the part of it the scissor in force lets
// through (empty, its far corner below or left of the near one, when the
// scissor hides it all). Nothing is told, and nothing measured, without an
// observer.
class TextRunWatch
{
public:
    using Observer = void (*)(const char* text, const GUIRect& glyphs, const GUIRect& shown, void* userData);

    // One observer at a time; null stops the telling.
    static void setObserver(Observer observer, void* userData);
    static bool watching();
    // The glyphs' extent in the space of the model matrix in force.
    static void tellDrawn(const char* text, const GUIRect& glyphs);
};

} // namespace vesk
