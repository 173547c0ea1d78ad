#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "corvane/gui/Control.h"
#include "corvane/gui/GUIRect.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

class PropertiesWindow;
class Scene;
class SceneObject;
class TextBox;

// The tree view of the scene: one row per shown object, parents before
// children, with tree lines, an expander, an icon by type, the name and a
// visibility eye. It owns the editor's selection (the objects in the order
// they were selected, none twice) and keeps the properties panel, the
// gizmo and the selection highlight in line with it. The mouse selects
// (Ctrl toggles, Shift a range), renames the sole selection in place,
// reparents by drag and drop, hides and collapses; Backspace and Del delete.
class Outline : public Control
{
public:
    // What a window point is over in a row.
    enum Zone : int {
        ZONE_NONE,
        ZONE_EXPANDER,
        ZONE_ICON,
        ZONE_NAME,
        ZONE_VISIBILITY,
    };

    // Where a dragged selection goes against its drop target.
    enum DropMode : int16_t {
        DROP_MODE_INTO,
        DROP_MODE_BEFORE,
        DROP_MODE_AFTER,
    };

    // Seconds from a click on the sole selection's name to the rename box.
    static constexpr float sRenameDelay = 0.1f;

    Outline(const SmartReference<Scene>& scene, PropertiesWindow* properties);
    ~Outline() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void animateSelf() override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;
    bool focusedInputKey(Input::Key key, const Input& input) override;
    void checkShortcutSelf(const Input& input) override;

    // Without additive the selection is emptied first; null stops there. An
    // object already selected stays (toggle: goes); otherwise it is appended.
    void select(SceneObject* object, bool additive, bool toggle);
    // Every shown row from the topmost to the bottommost of the selection
    // and the object.
    void selectRange(SceneObject* object);
    void deselect(SceneObject* object);
    // Properties panel, gizmo, highlighted meshes and highlight time follow
    // the selection.
    void selectionChanged();
    // A click (or the start of a drag) at a window point; false when it
    // selected nothing that a drag could carry.
    bool selectAt(float x, float y, bool dragStart);
    // The zone of a window point, with the row's object, the point's place
    // down the row (0 top, 1 bottom), the row's icon x and the row; none
    // outside the part of the outline its box shows.
    Zone find(float x, float y, SceneObject*& object, float& fraction, float& iconX, int& row) const;

    const std::vector<SmartReference<SceneObject>>& getSelection() const { return mSelection; }
    float getRowHeight() const { return mRowHeight; }
    float getIndent() const { return mIndent; }
    int getVisibleRowCount() const { return mVisibleRowCount; }
    const SmartReference<SceneObject>& getDropTarget() const { return mDropTarget; }
    DropMode getDropMode() const { return mDropMode; }
    TextBox* getRenameBox() const { return mRenameBox.get(); }
    // The row of a shown object, -1 when it has none.
    int rowOf(const SceneObject* object) const;

    static void onRename(Control* sender, void* userData);
    // Escape in the rename box: it closes and the name stays.
    static void onRenameCancel(Control* sender, void* userData);

private:
    enum Skin : uint32_t {
        SKIN_BACKGROUND,
        SKIN_VERTICAL,
        SKIN_HORIZONTAL,
        SKIN_GROUP_OPEN,
        SKIN_GROUP_CLOSED,
        SKIN_ICON_MESH,
        SKIN_ICON_GROUP,
        SKIN_ICON_DOCUMENT,
        SKIN_ICON_SKY,
        SKIN_ICON_LIGHT,
        SKIN_ICON_CAMERA,
        SKIN_HIGHLIGHT,
        SKIN_HIGHLIGHT_EMPTY,
        SKIN_SEPARATOR,
        SKIN_COLUMN,
        SKIN_VISIBILITY,
        SKIN_VISIBILITY_HIDDEN,
        SKIN_COUNT
    };

    // What find reports about a point.
    struct Hit {
        SceneObject* object = nullptr;
        float fraction = 0.0f;
        float iconX = 0.0f;
        int row = 0;
    };

    Zone findHit(float x, float y, Hit& hit) const { return find(x, y, hit.object, hit.fraction, hit.iconX, hit.row); }
    // Calls visit(object, depth, row) for the shown rows top down until it
    // returns false.
    template <typename Visit>
    void walkRows(Visit&& visit) const;
    // The enclosing box's visible part in the outline's space: bottom, top.
    std::pair<float, float> visibleSpan() const;
    // The rows that meet it, first and last.
    std::pair<int, int> visibleRows() const;
    bool isSelected(const SceneObject* object) const;
    void moveSelection();
    void drawLines(int first, int last) const;
    // The row's expander, icon and eye join their skins' batches.
    void queueRow(const SceneObject& object, int depth, int row) const;
    void drawQueued(std::initializer_list<Skin> skins) const;
    // The selection frame, the name and the drop marker.
    void drawName(const SceneObject& object, int depth, int row) const;
    Skin iconOf(const SceneObject& object) const;
    float rowBottom(int row) const { return mBounds.getHeight() - float(row + 1) * mRowHeight; }

    SmartReference<Scene> mScene;
    PropertiesWindow* mProperties;
    float mRenameTimer = -1.0f;
    SmartReference<TextureResource> mSkins[SKIN_COUNT];
    float mRowHeight;
    float mIndent;
    int mVisibleRowCount = 0;
    bool mAdditive = false;
    bool mRange = false;
    bool mClickPending = false;
    float mPressX = 0.0f;
    float mPressY = 0.0f;
    DropMode mDropMode = DROP_MODE_INTO;
    bool mDragBlocked = false;
    SmartReference<SceneObject> mDropTarget;
    SmartReference<TextBox> mRenameBox;
    std::string mRenameText;
    std::vector<SmartReference<SceneObject>> mSelection;
    // The walk's path from the root: each level's object and next child.
    mutable std::vector<std::pair<const SceneObject*, size_t>> mWalk;
    // The row of the shown object at each depth of the walk's path.
    mutable std::vector<int> mPathRows;
    // Each skin's quads of the frame, drawn as one batch.
    mutable std::vector<GUIRect> mQueued[SKIN_COUNT];
};

} // namespace vesk
