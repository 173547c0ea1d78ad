/*
 * The window is sized once, and it marks itself finished after its first animation step.
 */
#include "corvane/editor/UpdateWindow.h"

namespace vesk {

UpdateWindow::UpdateWindow()
{
    setBounds(GUIRect(0.0f, 0.0f, sWidth, sHeight));
}

void UpdateWindow::animateSelf()
{
    Control::animateSelf();
    mFinished = true;
}

} // namespace vesk
