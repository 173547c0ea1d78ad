#pragma once

#include <cstdint>
#include <vector>

#include "corvane/editor/app/EditorModule.h"

namespace vesk {

class AutoWindow;
class Outline;
class PropertiesWindow;
class ScrollBox;

// The "Scene" tab: the outline in a scroll box at the top, a separator to
// share the height, and the properties panel in a scroll box below. Across
// an undo or redo it keeps the selection by object id; any other
// replacement of the scene's objects empties it.
class OutlineWindow : public EditorModule
{
public:
    explicit OutlineWindow(Editor* editor);
    ~OutlineWindow() override;

    void setBounds(const GUIRect& bounds) override;
    void sceneRevert() override;
    void sceneChanged() override;

    Outline* getOutline() const { return mOutline; }
    PropertiesWindow* getProperties() const { return mProperties; }

private:
    AutoWindow* mPanel;
    Outline* mOutline;
    PropertiesWindow* mProperties;
    ScrollBox* mOutlineBox;
    ScrollBox* mPropertiesBox;
    std::vector<uint64_t> mRevertedIDs;
};

} // namespace vesk
