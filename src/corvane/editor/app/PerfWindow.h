#pragma once

#include "corvane/gui/AutoWindow.h"

namespace vesk {

class Editor;
class Text;
class TextBox;

// The floating "Performance" window: the average frame time over an
// interval of frames, and relative to a tare. The same measurement runs
// while the window is hidden and decides the window's vertical sync: on
// while frames are faster than 1/35 s, off otherwise and while shown.
class PerfWindow : public AutoWindow
{
public:
    explicit PerfWindow(Editor* editor);

    void animateSelf() override;

    static void onTare(Control* sender, void* userData);
    static void onClose(Control* sender, void* userData);

private:
    Editor* mEditor;
    double mElapsed = 0.0;
    int32_t mFrameCount = 0;
    int32_t mInterval = 20;
    float mTare = 0.0f;
    float mAverage = 0.0f;
    Text* mAverageText = nullptr;
    Text* mRelativeText = nullptr;
    TextBox* mIntervalBox = nullptr;
    TextBox* mTareBox = nullptr;
};

} // namespace vesk
