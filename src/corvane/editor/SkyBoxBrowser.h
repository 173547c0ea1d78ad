#pragma once

#include "corvane/gui/Control.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

class Editor;

// The sky browser window: holds its place among the editor's children,
// hidden until the sky's panel opens it; its list of skies comes later.
class SkyBoxBrowser : public Control
{
public:
    // The browser of the editor's sky.
    static SmartReference<SkyBoxBrowser> allocInstance(Editor* editor);
};

} // namespace vesk
