#pragma once

#include "corvane/editor/EditorModule.h"

namespace vesk {

// The "Animation" tab's panel: holds its place in the editor's children and hears of scene changes; its controls come later.
class AnimationWindow : public EditorModule
{
public:
    explicit AnimationWindow(Editor* editor) : EditorModule(editor) {}
};

} // namespace vesk
