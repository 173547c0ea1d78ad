#pragma once

#include "corvane/gui/Control.h"

namespace vesk {

class Editor;

// The base of the editor's panels that follow the document: a control that
// keeps the editor it belongs to and hears when the scene is replaced.
class EditorModule : public Control
{
public:
    explicit EditorModule(Editor* editor) : mEditor(editor) {}

    // Before an undo or redo replaces the scene's objects: let go of them.
    virtual void sceneRevert() {}
    // After the scene was replaced or reset (new, load, undo, redo).
    virtual void sceneChanged() {}

protected:
    Editor* const mEditor;
};

} // namespace vesk
