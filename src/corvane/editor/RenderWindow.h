#pragma once

#include "corvane/editor/EditorModule.h"

namespace vesk {

// The "Render" tab's panel: holds its place in the editor's children and hears of scene changes; its controls come later.
class RenderWindow : public EditorModule
{
public:
    explicit RenderWindow(Editor* editor) : EditorModule(editor) {}
};

} // namespace vesk
