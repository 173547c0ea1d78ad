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

    // The refractive index presets, as the list shows them.
    static const char* const sSceneIORNames[4];
    static const float sSceneIOR[4];

private:
    AutoWindow* mLayout;
};

} // namespace vesk
