#pragma once

#include "corvane/editor/EditorModule.h"

namespace vesk {

// The material window of the right column: holds its place in the editor's children and hears of scene changes; its panels come later.
class MaterialWindow : public EditorModule
{
public:
    explicit MaterialWindow(Editor* editor) : EditorModule(editor) {}
};

} // namespace vesk
