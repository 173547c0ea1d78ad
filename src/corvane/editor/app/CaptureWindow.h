#pragma once

#include "corvane/editor/services/CaptureSettings.h"
#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/ControlCallback.h"

namespace vesk {

class Editor;

// The floating "Capture Settings" window: capture size, sampling, format
// and transparency, and the turntable capture, bound straight to the
// current document. "Cancel" puts back what the document held when the
// window was shown (or the scene last changed); "OK" keeps the edits.
class CaptureWindow : public AutoWindow
{
public:
    explicit CaptureWindow(Editor* editor);

    void show();
    void sceneChanged();

    static void onResolutionPreset(Control* sender, void* userData);
    static void onCancel(Control* sender, void* userData);
    static void onOkay(Control* sender, void* userData);

    struct Resolution
    {
        int mWidth;
        int mHeight;
    };
    // The size presets in list order; (0, 0) is the viewport's size and
    // (-1, -1) a separator.
    static const Resolution sResolutions[11];

private:
    void addButton(const char* label, ControlCallback::Handler handler);

    Editor* mEditor;
    CaptureSettings mSavedSettings;
};

} // namespace vesk
