/*
 * Pushes the busy cursor on construction and pops it on destruction only if the push succeeded.
 */
#include "corvane/editor/services/BusyCursor.h"

#include "corvane/platform/services/WindowSystem.h"

namespace vesk {

BusyCursor::BusyCursor() : mPushed(WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_BUSY))
{
}

BusyCursor::~BusyCursor()
{
    if (mPushed)
        WindowSystem::popMouseCursor();
}

} // namespace vesk
