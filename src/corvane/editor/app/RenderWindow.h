#pragma once

#include "corvane/editor/app/EditorModule.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

class AutoWindow;

// The "Render" tab: the viewport's resolution and anti-aliasing, stereo,
// wireframe and medium, lighting quality and the watermark. Its controls
// are bound straight to the current document's fields, so it rebuilds them
// for every new document.
class RenderWindow : public EditorModule
{
public:
    explicit RenderWindow(Editor* editor);

    void setBounds(const GUIRect& bounds) override;
    void sceneChanged() override;

    static void onSelectIOR(Control* sender, void* userData);

    // A refractive index preset: the list's text and the index it sets.
    struct IORPreset
    {
        const char* mName;
        float mIndex;
    };
    // In the order the list shows them.
    static const IORPreset sIORPresets[4];

private:
    AutoWindow* mLayout;
};

} // namespace vesk
