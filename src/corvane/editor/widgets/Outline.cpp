/*
 * Draws the scene's object tree as an indented outline, one row per listed object. Clicks and
 * drags become selection, renaming, hiding, collapsing, moving and deleting of objects. Every pass
 * over the rows goes through walkRows, a depth-first walk that stops when its visitor returns
 * false; drawing uses it to reach only the rows in view and batches the quads of each skin. A
 * press only records its position, and the selection happens on the first drag or on release, so a
 * drag can start from an already selected group. The selection lives in mSelection, and every
 * change passes through selectionChanged, which feeds the properties window, the transform handle
 * and the scene's highlighted meshes.
 */
#include "corvane/editor/widgets/Outline.h"

#include <algorithm>
#include <cmath>

#include "corvane/editor/widgets/PropertiesWindow.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/TextBox.h"
#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/ModifierMask.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

// In the order of the outline's skin slots.
const char* const sSkinNames[] = {
    "outlinebackground.tga",    "outlinevertical.tga",    "outlinehorizontal.tga", "outlinegroupopen.tga",
    "outlinegroupclosed.tga",   "outlineiconmesh.tga",    "outlineicongroup.tga",  "outlineicondocument.tga",
    "outlineiconsky.tga",       "outlineiconlight.tga",   "outlineiconcamera.tga", "menuhighlight.tga",
    "menuhighlightempty.tga",   "outlineseparator.tga",   "outlinecolumn.tga",     "outlinevisibility.tga",
    "outlinevisibilityhidden.tga",
};

// Gaps in points: the eyes from the right edge, the column left of them,
// the name's frame and the drop marker from the name.
constexpr float sEyeInset = 2.0f;
// Gap between the column strip and the eye icons.
constexpr float sColumnGap = 2.0f;
// Width left of the eyes that still counts as the visibility zone for clicks.
constexpr float sEyeZoneGap = 2.0f;
// The selection frame reaches this far left of the name, and sFrameRight past its end.
constexpr float sFrameLeft = 1.0f;
constexpr float sFrameRight = 2.0f;
// Gap between the drop marker and the name's left edge.
constexpr float sMarkerGap = 2.0f;
// The rename box ends this far from the right edge, clear of the eyes.
constexpr float sRenameRightGap = 39.0f;

// True when the object's children are listed below it: it has children and is not collapsed.
bool shown(const SceneObject& object)
{
    return !(object.mFlags & SceneObject::FLAG_COLLAPSED) && !object.mChildren.empty();
}

// False for the root, which has no parent.
bool isLastChild(const SceneObject& object)
{
    return object.mParent && object.mParent->mChildren.back().get() == &object;
}

// Whether other is object or lies below it.
bool encloses(const SceneObject* object, const SceneObject* other)
{
    // Walks up from other, so the cost is other's depth; a null other gives false.
    for (; other; other = other->mParent) {
        if (other == object)
            return true;
    }
    return false;
}

// Checks the built-in flag on each object that forAllObjects visits from object, so that deletion
// can skip a subtree holding one.
bool holdsBuiltIn(const Scene& scene, SceneObject* object)
{
    bool found = false;
    scene.forAllObjects([&found](SceneObject* below) { found = found || (below->mFlags & SceneObject::FLAG_BUILTIN); },
                        object);
    return found;
}

// The rectangle at a texture's own size, whole texture.
GUIRect skinAt(const TextureResource& skin, float x, float y)
{
    // Texture coordinates span the whole texture once, with no tiling.
    GUIRect rect(x, y, x + GUIDraw::skinWidth(skin), y + GUIDraw::skinHeight(skin));
    rect.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    return rect;
}

} // namespace

Outline::Outline(const SmartReference<Scene>& scene, PropertiesWindow* properties)
    : mScene(scene), mProperties(properties)
{
    // Only the count is checked; the names must still follow the order of the skin enum.
    static_assert(sizeof(sSkinNames) / sizeof(sSkinNames[0]) == SKIN_COUNT, "one name per skin");
    for (uint32_t i = 0; i < SKIN_COUNT; ++i)
        mSkins[i] = GUIDraw::createTexture(sSkinNames[i], GUIDraw::defaultTextureDesc());
    // A row is half the background skin's height, so one background tile spans two rows.
    mRowHeight = GUIDraw::skinHeight(*mSkins[SKIN_BACKGROUND]) * 0.5f;
    // Each depth level indents by the vertical line skin's width.
    mIndent = GUIDraw::skinWidth(*mSkins[SKIN_VERTICAL]);
    // The box stays hidden until the rename timer runs out in animateSelf.
    mRenameBox = new TextBox(nullptr);
    mRenameBox->trackValue(mRenameText);
    mRenameBox->mCallback = {onRename, this};
    mRenameBox->mCancelCallback = {onRenameCancel, this};
    mRenameBox->setHidden(true);
    add(mRenameBox);
}

Outline::~Outline() = default;

// Rows are numbered from the top, with the root as row 0, and depth is the number of levels on the
// stack. mWalk holds each open level's parent and the index of the child being visited, so no
// recursion is needed. Because mWalk is a member, one walk must not run inside another.
template <typename Visit>
void Outline::walkRows(Visit&& visit) const
{
    const SceneObject* object = mScene->mRoot.get();
    mWalk.clear();
    for (int row = 0; object; ++row) {
        if (!visit(*object, static_cast<int>(mWalk.size()), row))
            return;
        // A collapsed or childless object pushes no level, so its children get no rows.
        if (shown(*object)) {
            mWalk.emplace_back(object, 0);
            object = object->mChildren[0].get();
            continue;
        }
        object = nullptr;
        // With no children to enter, the walk climbs until a level has a next child, or ends when
        // the stack empties.
        while (!object && !mWalk.empty()) {
            std::pair<const SceneObject*, size_t>& level = mWalk.back();
            if (++level.second < level.first->mChildren.size())
                object = level.first->mChildren[level.second].get();
            else
                mWalk.pop_back();
        }
    }
}

std::pair<float, float> Outline::visibleSpan() const
{
    // In the outline's space: the part of the enclosing box it shows.
    float bottom = 0.0f;
    // With a parent, the span is clipped to it. E.g. an outline 500 high at y0 = -300 in a box 200
    // high shows from 300 up to min(500, 200 + 300) = 500.
    float top = mBounds.getHeight();
    if (mParent) {
        bottom = std::max(bottom, -mBounds.getY0());
        top = std::min(top, mParent->getBounds().getHeight() - mBounds.getY0());
    }
    return {bottom, top};
}

std::pair<int, int> Outline::visibleRows() const
{
    const float height = mBounds.getHeight();
    const std::pair<float, float> span = visibleSpan();
    // An empty span or a zero row height gives the empty range 0 to -1.
    if (span.second <= span.first || mRowHeight <= 0.0f)
        return {0, -1};
    // Rows count down from the top. With the span above and 20-point rows, rows (500 - 500) / 20 =
    // 0 to (500 - 300) / 20 = 10 are in view.
    return {static_cast<int>((height - span.second) / mRowHeight), static_cast<int>((height - span.first) / mRowHeight)};
}

int Outline::rowOf(const SceneObject* object) const
{
    int found = -1;
    // The walk stops at the object's row; -1 means the object is not listed, e.g. because it sits
    // under a collapsed ancestor.
    walkRows([object, &found](const SceneObject& row, int, int index) {
        if (&row == object)
            found = index;
        return found < 0;
    });
    return found;
}

void Outline::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    width = mBounds.getWidth();
    // The height follows the row count that animateSelf keeps, not a fresh walk.
    height = float(mVisibleRowCount) * mRowHeight;
    stretchWidth = true;
    stretchHeight = true;
}

void Outline::animateSelf()
{
    Control::animateSelf();
    // The box opens only on the step where the timer crosses from zero or above to below zero, and
    // only while the outline has focus; a timer already below zero keeps falling without effect.
    const float before = mRenameTimer;
    mRenameTimer -= AppClock::Step;
    if (before >= 0.0f && mRenameTimer < 0.0f && hasFocus(false)) {
        mRenameBox->setHidden(false);
        GUI::setFocus(mRenameBox);
        mRenameBox->selectAll();
    }
    // Counting every listed row each step catches expanding, collapsing and changes to the tree;
    // checkResize runs only when the count changed.
    int count = 0;
    walkRows([&count](const SceneObject&, int, int) {
        ++count;
        return true;
    });
    if (count != mVisibleRowCount) {
        mVisibleRowCount = count;
        checkResize();
    }
}

Outline::Skin Outline::iconOf(const SceneObject& object) const
{
    struct TypeIcon {
        uint32_t type;
        Skin skin;
    };
    // Any other type shows the group icon.
    static const TypeIcon sTypeIcons[] = {
        {CameraSceneObject::sType, SKIN_ICON_CAMERA}, {SkyBoxSceneObject::sType, SKIN_ICON_SKY},
        {DocumentSceneObject::sType, SKIN_ICON_DOCUMENT}, {LightSceneObject::sType, SKIN_ICON_LIGHT},
        {MeshSceneObject::sType, SKIN_ICON_MESH},
    };
    const uint32_t type = object.getType();
    // The first table entry with the object's exact type wins.
    for (const TypeIcon& icon : sTypeIcons) {
        if (icon.type == type)
            return icon.skin;
    }
    return SKIN_ICON_GROUP;
}

void Outline::drawLines(int first, int last) const
{
    const TextureResource& line = *mSkins[SKIN_VERTICAL];
    GUIDraw::begin(&line.getTexture(), GUIDraw::FILL_TEXTURE);
    // From the middle of a parent's last child up to the parent's row.
    const auto hang = [this](int depth, float lowest) {
        const float x = float(depth) * mIndent;
        GUIRect rect(x, lowest, x + mIndent, rowBottom(mPathRows[depth - 1]));
        rect.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
        GUIDraw::rect(rect);
    };
    // mPathRows[d] holds the row of the latest object at depth d, so during a visit
    // mPathRows[depth - 1] is the parent's row.
    walkRows([&](const SceneObject& object, int depth, int row) {
        if (mPathRows.size() <= size_t(depth))
            mPathRows.resize(depth + 1);
        mPathRows[depth] = row;
        const float middle = rowBottom(row) + mRowHeight * 0.5f;
        // The walk ends at the first row below the view, after hanging the lines that cross the
        // view's bottom edge.
        if (row > last) {
            // The first row below the view: its parent's line reaches it, and
            // so does the line of each ancestor with children further down.
            const SceneObject* node = &object;
            for (int d = depth; d >= 1; --d, node = node->mParent) {
                if (d == depth || !isLastChild(*node))
                    hang(d, middle);
            }
            return false;
        }
        // Inside the view, one line hangs from each last child and spans all its earlier siblings.
        // Lines of last children above the view are skipped.
        if (row >= first && isLastChild(object))
            hang(depth, middle);
        return true;
    });
    GUIDraw::end();
}

void Outline::queueRow(const SceneObject& object, int depth, int row) const
{
    const float bottom = rowBottom(row);
    const float expanderX = float(depth) * mIndent;
    // A childless row shows a horizontal stub; a parent shows an open or a closed group sign.
    const Skin expander = object.mChildren.empty()                         ? SKIN_HORIZONTAL
                          : (object.mFlags & SceneObject::FLAG_COLLAPSED) ? SKIN_GROUP_CLOSED
                                                                            : SKIN_GROUP_OPEN;
    mQueued[expander].push_back(skinAt(*mSkins[expander], expanderX, bottom));
    const Skin iconSkin = iconOf(object);
    GUIRect icon = skinAt(*mSkins[iconSkin], expanderX + mIndent, bottom);
    if (object.getType() == LightSceneObject::sType) {
        const Light& light = *static_cast<const LightSceneObject&>(object).mLight;
        const float s = light.mBrightness;
        // k is 0 at brightness 0 and 0.75 at 1, and it nears 1 as brightness grows, so the tint
        // runs from 0.3 grey toward the light's full colour. E.g. a red light (1, 0, 0) at
        // brightness 1 tints the icon (0.825, 0.3, 0.3).
        const float k = 3.0f * s / (1.0f + 3.0f * s);
        icon.setColor(0.3f + 0.7f * light.mColor[0] * k, 0.3f + 0.7f * light.mColor[1] * k,
                      0.3f + 0.7f * light.mColor[2] * k, 1.0f);
    }
    mQueued[iconSkin].push_back(icon);
    const Skin eye = (object.mFlags & SceneObject::FLAG_HIDDEN) ? SKIN_VISIBILITY_HIDDEN : SKIN_VISIBILITY;
    // The eye sits sEyeInset from the right edge, measured by the width of the eye skin the object
    // uses.
    const float eyeX = mBounds.getWidth() - sEyeInset - GUIDraw::skinWidth(*mSkins[eye]);
    mQueued[eye].push_back(skinAt(*mSkins[eye], eyeX, bottom));
}

void Outline::drawQueued(std::initializer_list<Skin> skins) const
{
    // Each skin's quads go out in one begin and end pair, in the order listed. The queues are
    // emptied, so the next frame starts clean.
    for (Skin skin : skins) {
        std::vector<GUIRect>& rects = mQueued[skin];
        if (rects.empty())
            continue;
        GUIDraw::begin(&mSkins[skin]->getTexture(), GUIDraw::FILL_TEXTURE);
        for (const GUIRect& rect : rects)
            GUIDraw::rect(rect);
        GUIDraw::end();
        rects.clear();
    }
}

void Outline::drawName(const SceneObject& object, int depth, int row) const
{
    const float bottom = rowBottom(row);
    // The name starts one indent past the expander, after an icon taken as one row height wide.
    const float nameX = float(depth + 1) * mIndent + mRowHeight;
    if (isSelected(&object)) {
        const float nameWidth = mFont.getStringWidth(object.mName.c_str(), Font::sNoLimit);
        const TextureResource& frame = *mSkins[hasFocus(false) ? SKIN_HIGHLIGHT : SKIN_HIGHLIGHT_EMPTY];
        // The frame is drawn before the text, so the name lies over it.
        GUIDraw::skinFrame(frame, GUIRect(nameX - sFrameLeft, bottom, nameX + nameWidth + sFrameRight,
                                          bottom + mRowHeight));
    }
    // The text is centred in the row and floored to a whole point.
    mFont.printAt(nameX, bottom + std::floor((mRowHeight - mFont.getSize()) * 0.5f), object.mName.c_str());
    if (mDropTarget.get() == &object) {
        const TextureResource& marker = *mSkins[SKIN_SEPARATOR];
        float x = nameX - sMarkerGap;
        // For before and after, the marker also starts left of the icon, by a group icon's width.
        if (mDropMode != DROP_MODE_INTO)
            x -= GUIDraw::skinWidth(*mSkins[SKIN_ICON_GROUP]);
        // y grows upward, so before puts the marker on the row's top edge, and after or into puts
        // it on the bottom edge.
        const float edge = mDropMode == DROP_MODE_BEFORE ? bottom + mRowHeight : bottom;
        GUIDraw::skinRect(marker, skinAt(marker, x, edge - GUIDraw::skinHeight(marker) * 0.5f));
    }
}

void Outline::drawSelf() const
{
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::push();
    cpr::Mat::translate(mBounds.getX0(), mBounds.getY0(), 0.0f);
    // The background and column only over the part in view, however long
    // the list: the background from a whole tile above it, so the rows keep
    // their colours.
    const float width = mBounds.getWidth();
    const float height = mBounds.getHeight();
    const std::pair<float, float> span = visibleSpan();
    const TextureResource& background = *mSkins[SKIN_BACKGROUND];
    const float tile = GUIDraw::skinHeight(background);
    // tileTop is the lowest whole-tile boundary, counted down from the outline's top, that is at
    // or above the view's top. E.g. with height 500, view top 430 and 40-point tiles, floor(70 /
    // 40) = 1, so the tiles reach 460.
    const float tileTop = tile > 0.0f ? height - std::floor((height - span.second) / tile) * tile : height;
    GUIRect tiles(0.0f, span.first, width, tileTop);
    // Tiling from the top-left corner keeps the pattern aligned with the rows however far the list
    // scrolls.
    tiles.tileTexCoord(GUIDraw::skinWidth(background), tile, GUIRect::CORNER_TOP_LEFT);
    GUIDraw::skinRect(background, tiles);
    const TextureResource& column = *mSkins[SKIN_COLUMN];
    // The column strip sits just left of the eyes and covers only the view.
    const float columnX = width - GUIDraw::skinWidth(*mSkins[SKIN_VISIBILITY]) - sEyeInset - sColumnGap;
    GUIRect strip(columnX, span.first, columnX + GUIDraw::skinWidth(column), span.second);
    strip.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    GUIDraw::skinRect(column, strip);

    // Only the rows in view are drawn (the rows above are only counted), and
    // each skin's quads of the view go as one batch.
    const std::pair<int, int> rows = visibleRows();
    // The lines go first, so icons and names are drawn over them.
    drawLines(rows.first, rows.second);
    walkRows([this, &rows](const SceneObject& object, int depth, int row) {
        // Rows above the view are walked but not queued, and the walk stops after the last row in
        // view.
        if (row >= rows.first)
            queueRow(object, depth, row);
        return row < rows.second;
    });
    // Expanders and icons go before the names, and the eyes go last.
    drawQueued({SKIN_HORIZONTAL, SKIN_GROUP_OPEN, SKIN_GROUP_CLOSED, SKIN_ICON_MESH, SKIN_ICON_GROUP,
                SKIN_ICON_DOCUMENT, SKIN_ICON_SKY, SKIN_ICON_LIGHT, SKIN_ICON_CAMERA});
    walkRows([this, &rows](const SceneObject& object, int depth, int row) {
        if (row >= rows.first)
            drawName(object, depth, row);
        return row < rows.second;
    });
    drawQueued({SKIN_VISIBILITY, SKIN_VISIBILITY_HIDDEN});
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::pop();
}

Outline::Zone Outline::find(float x, float y, SceneObject*& object, float& fraction, float& iconX, int& row) const
{
    object = nullptr;
    makeLocalSpace(x, y);
    const float width = mBounds.getWidth();
    const float height = mBounds.getHeight();
    // Rows scrolled out of the enclosing box are not there for the user:
    // a drop or a hover past the box's edge must not reach them.
    const std::pair<float, float> span = visibleSpan();
    // Anything outside the view span or the outline's width is no zone, even where rows lie.
    if (x < 0.0f || y < span.first || x > width || y > span.second || mRowHeight <= 0.0f)
        return ZONE_NONE;
    // fraction is the position inside the row measured from its top. E.g. height 500, 20-point
    // rows and y = 455 give down = 2.25: row 2, a quarter of the way down.
    const float down = (height - y) / mRowHeight;
    row = static_cast<int>(down);
    fraction = down - std::floor(down);
    int depth = 0;
    walkRows([&](const SceneObject& found, int foundDepth, int index) {
        if (index < row)
            return true;
        object = const_cast<SceneObject*>(&found);
        depth = foundDepth;
        return false;
    });
    // Below the last listed row there is no object.
    if (!object)
        return ZONE_NONE;
    iconX = float(depth + 1) * mIndent;
    // Zones by x: the expander up to the icon, the eyes at the right edge, the icon for one row
    // height after iconX, then the name up to its printed width; the rest of the row hits nothing.
    if (x <= iconX)
        return ZONE_EXPANDER;
    if (x > width - GUIDraw::skinWidth(*mSkins[SKIN_VISIBILITY]) - sEyeZoneGap)
        return ZONE_VISIBILITY;
    const float nameWidth = mFont.getStringWidth(object->mName.c_str(), Font::sNoLimit);
    if (x < iconX + mRowHeight + nameWidth)
        return x > iconX + mRowHeight ? ZONE_NAME : ZONE_ICON;
    return ZONE_NONE;
}

bool Outline::isSelected(const SceneObject* object) const
{
    return std::any_of(mSelection.begin(), mSelection.end(),
                       [object](const SmartReference<SceneObject>& held) { return held.get() == object; });
}

void Outline::select(SceneObject* object, bool additive, bool toggle)
{
    // Without additive, the selection is cleared first, so toggling can only deselect under
    // additive selection; a plain click on a selected object selects it alone.
    if (!additive)
        mSelection.clear();
    // An already selected object without toggle returns without notifying.
    if (object && isSelected(object)) {
        if (toggle)
            deselect(object);
        return;
    }
    // A null object leaves the selection as it is after the clear, and the change is still
    // reported.
    if (object)
        mSelection.push_back(object);
    selectionChanged();
}

void Outline::deselect(SceneObject* object)
{
    mSelection.erase(std::remove_if(mSelection.begin(), mSelection.end(),
                                    [object](const SmartReference<SceneObject>& held) { return held.get() == object; }),
                     mSelection.end());
    selectionChanged();
}

void Outline::selectRange(SceneObject* object)
{
    if (mSelection.empty()) {
        select(object, false, false);
        return;
    }
    // The walk looks for every selected object and the clicked one. The range starts at the first
    // one found from the top, and each row is added until all are found. E.g. with row 2 selected,
    // a shift-click on row 6 adds rows 2 to 6. An object that is not listed is never found, and
    // the walk then runs to the end.
    std::vector<SmartReference<SceneObject>> pending = mSelection;
    pending.push_back(object);
    bool inRange = false;
    walkRows([&](const SceneObject& row, int, int) {
        const auto found = std::find_if(pending.begin(), pending.end(),
                                        [&row](const SmartReference<SceneObject>& held) { return held.get() == &row; });
        if (found != pending.end()) {
            inRange = true;
            pending.erase(found);
        }
        if (inRange)
            select(const_cast<SceneObject*>(&row), true, false);
        return !pending.empty();
    });
}

void Outline::selectionChanged()
{
    // One object opens in the panel; several or none clear it, passing whether the selection is
    // empty.
    if (mSelection.size() == 1)
        mProperties->setProperties(mSelection[0]);
    else
        mProperties->clearProperties(mSelection.empty());
    mScene->mTransformHandle.attach(mSelection);
    // The highlight list is rebuilt from every mesh found under each selected object, and the
    // change is stamped with the current clock.
    mScene->mSelectedRenderables.clear();
    mScene->mSelectionTime = AppClock::Current;
    for (const SmartReference<SceneObject>& object : mSelection) {
        mScene->forObjects<MeshSceneObject>(
            [this](MeshSceneObject* mesh) { mScene->mSelectedRenderables.push_back(mesh->getRenderable()); },
            object.get());
    }
}

bool Outline::selectAt(float x, float y, bool dragStart)
{
    Hit hit;
    const Zone zone = findHit(x, y, hit);
    // A click on nothing clears the selection and reports false.
    if (zone == ZONE_NONE) {
        select(nullptr, false, false);
        return false;
    }
    // Expander and eye zones were handled in mouseDown, so they select nothing and report false.
    if (zone == ZONE_EXPANDER || zone == ZONE_VISIBILITY)
        return false;
    // A drag that starts on a selected object keeps the whole selection, so it moves as a group.
    if (dragStart && isSelected(hit.object))
        return true;
    // This is the sole selection before the click, so a second click on the name of the already
    // selected object starts a rename.
    const SceneObject* sole = mSelection.size() == 1 ? mSelection[0].get() : nullptr;
    if (mRange)
        selectRange(hit.object);
    else
        select(hit.object, mAdditive, true);
    if (sole == hit.object && zone == ZONE_NAME) {
        // The rename waits sRenameDelay, counted down in animateSelf, and a drag cancels it; the
        // box spans from the name's start to sRenameRightGap before the right edge.
        mRenameTimer = sRenameDelay;
        mRenameText = hit.object->mName;
        const float bottom = rowBottom(hit.row);
        mRenameBox->setBounds(
            GUIRect(hit.iconX + mRowHeight - 1.0f, bottom, mBounds.getWidth() - sRenameRightGap, bottom + mRowHeight));
        // Loads mRenameText into the box while it is still hidden.
        mRenameBox->valueToText();
    }
    return true;
}

void Outline::mouseDown(MouseButton button, float x, float y)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    Hit hit;
    const Zone zone = findHit(x, y, hit);
    // Eye and expander clicks act at once and block the drag that may follow.
    if (zone == ZONE_VISIBILITY) {
        hit.object->setHidden(!(hit.object->mFlags & SceneObject::FLAG_HIDDEN), true);
        mDragBlocked = true;
    } else if (zone == ZONE_EXPANDER) {
        if (!hit.object->mChildren.empty())
            hit.object->mFlags ^= SceneObject::FLAG_COLLAPSED;
        mDragBlocked = true;
    } else {
        // Any other press only stores its position; selectAt runs on the first drag or on release.
        mClickPending = true;
        mPressX = x;
        mPressY = y;
    }
}

void Outline::mouseDrag(MouseButton button, float x, float y, float, float)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    if (mClickPending) {
        mClickPending = false;
        // The deferred selection happens here as a drag start; a press on nothing, an expander or
        // an eye blocks the drag.
        mDragBlocked = !selectAt(mPressX, mPressY, true);
    }
    // Any drag cancels a pending rename.
    mRenameTimer = -1.0f;
    if (mDragBlocked || mSelection.empty())
        return;
    // The target is found again on every move, and it stays null over nothing or over a selected
    // object.
    mDropTarget = nullptr;
    Hit hit;
    const Zone zone = findHit(x, y, hit);
    if (zone == ZONE_NONE)
        return;
    // Over the expander or icon, the upper half of a row drops before it and the lower half after
    // it; over the name, the selection drops into the object.
    if (zone == ZONE_EXPANDER || zone == ZONE_ICON)
        mDropMode = hit.fraction < 0.5f ? DROP_MODE_BEFORE : DROP_MODE_AFTER;
    else
        mDropMode = DROP_MODE_INTO;
    if (!isSelected(hit.object))
        mDropTarget = hit.object;
}

void Outline::moveSelection()
{
    SceneObject* target = mDropTarget.get();
    for (const SmartReference<SceneObject>& held : mSelection) {
        SceneObject* object = held.get();
        // Built-in objects are never moved.
        if (object->mFlags & SceneObject::FLAG_BUILTIN)
            continue;
        if (mDropMode == DROP_MODE_INTO) {
            // An object is never moved into itself or into one of its descendants; otherwise it
            // goes in at index 0.
            if (!encloses(object, target))
                target->addChild(object, 0);
            continue;
        }
        SceneObject* parent = target->mParent;
        // Nothing is placed beside the root, and no object is placed beside one of its own
        // descendants.
        if (!parent || encloses(object, parent))
            continue;
        // The index among the siblings once the object is out of the list,
        // which addChild counts without it.
        unsigned index = 0;
        for (const SmartReference<SceneObject>& child : parent->mChildren) {
            if (child.get() == target)
                break;
            if (child.get() != object)
                ++index;
        }
        // E.g. with siblings [A, X, T], moving X after T: A counts and X is skipped, so index is 1
        // and X goes in at 2, after T.
        parent->addChild(object, mDropMode == DROP_MODE_BEFORE ? index : index + 1);
    }
}

void Outline::mouseUp(MouseButton button, float, float)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    // A drag that found a target moves the selection; a release with no drag runs the deferred
    // click instead.
    if (mDropTarget) {
        moveSelection();
        mDropTarget = nullptr;
    } else if (mClickPending) {
        mClickPending = false;
        selectAt(mPressX, mPressY, false);
    }
    // Both flags reset on every left release.
    mClickPending = false;
    mDragBlocked = false;
}

bool Outline::focusedInputKey(Input::Key key, const Input&)
{
    if (key != Input::KEY_BACKSPACE && key != Input::KEY_DELETE)
        return false;
    // The panel's controls point into the objects that go.
    mProperties->clearProperties(true);
    for (const SmartReference<SceneObject>& object : mSelection) {
        // The root, which has no parent, is never removed, and neither is any object whose subtree
        // holds a built-in object.
        if (object->mParent && !holdsBuiltIn(*mScene, object.get()))
            object->mParent->removeChild(object.get());
    }
    // Clearing the selection also clears the transform handle and the highlighted meshes.
    select(nullptr, false, false);
    return true;
}

void Outline::checkShortcutSelf(const Input& input)
{
    Control::checkShortcutSelf(input);
    uint32_t mask = 0;
    if (input.keys[Input::KEY_SHIFT].down)
        mask |= ModifierMask::SHIFT;
    if (input.keys[Input::KEY_CTRL].down)
        mask |= ModifierMask::CTRL;
    if (input.keys[Input::KEY_CMD].down)
        mask |= ModifierMask::CMD;
    mask = ModifierMask::fold(mask);
    // The mask is folded through ModifierMask before testing. Ctrl makes clicks additive, and
    // Shift alone selects a range; with Ctrl also held, Shift does nothing.
    mAdditive = (mask & ModifierMask::CTRL) != 0;
    mRange = (mask & ModifierMask::SHIFT) != 0 && !mAdditive;
}

void Outline::onRename(Control*, void* userData)
{
    Outline* outline = static_cast<Outline*>(userData);
    outline->mRenameBox->hideInto(*outline);
    // Only a single selection with a non-empty name is renamed.
    if (outline->mSelection.size() == 1 && !outline->mRenameText.empty())
        outline->mSelection[0]->mName = outline->mRenameText;
}

void Outline::onRenameCancel(Control*, void* userData)
{
    Outline* outline = static_cast<Outline*>(userData);
    // The object keeps its name; only the box closes.
    outline->mRenameBox->hideInto(*outline);
}

} // namespace vesk
