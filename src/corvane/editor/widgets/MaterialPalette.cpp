/*
 * Shows every material in the resource cache as a grid of rendered swatches with their names.
 * Clicks, drags, keys and dropped files become selection, renaming, deletion and import. The
 * constructor builds a private preview scene around a sphere mesh; renderPreview draws one
 * material on it into the entry's own render target, and updatePreview uses a hash of the
 * material's text to decide whether that render is needed. rebuildList appends entries for cache
 * materials not yet listed, reusing the entries clearList set aside, while mPlaces remembers the
 * name order across an undo. Selection changes reach the properties window through editSelected,
 * and the drag and drop callbacks leave the drop itself to their listeners.
 */
#include "corvane/editor/widgets/MaterialPalette.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "corvane/editor/services/BusyCursor.h"
#include "corvane/editor/widgets/PropertiesWindow.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/TextBox.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/Fnv1.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/TextFileReader.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "corvane/scene/view/PostEffect.h"
#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "cpr/src/TextureDesc.h"

namespace vesk {

namespace {

// Background grey of every swatch, both behind the rendered sphere and in the fallback clear when
// there is no mesh.
constexpr float sClearGrey = 0.12f;
// The preview camera sits this far along z from the origin, where the sphere is, with an identity
// orientation otherwise.
constexpr float sCameraDistance = 2.9f;
// Colour of the copy drawn under the pointer while dragging, at half alpha.
constexpr float sDragShade[4] = {0.75f, 0.75f, 0.75f, 0.5f};
// Names are cut inside a buffer of this size, its NUL included.
constexpr size_t sNameBuffer = 64;
// Characters taken by the "..." that replaces the last characters of a shortened name.
constexpr size_t sEllipsisLength = 3;
// Points between a cell's left edge and its name text.
constexpr float sNameInset = 2.0f;

// The project folder for as long as it lives, the one before restored on
// every way out: texture paths inside a material file are relative to it.
class ProjectFolderScope
{
public:
    // The member initializer saves the current folder before the body switches to the folder that
    // holds path.
    explicit ProjectFolderScope(const char* path) : mFolder(FileSystem::getProjectDirectory())
    {
        FileSystem::setProjectDirectory(FileSystem::getDirectoryOf(path).c_str());
    }
    // Runs on every way out of the scope, returns and exceptions alike, so import and export do
    // not leave the project folder changed.
    ~ProjectFolderScope() { FileSystem::setProjectDirectory(mFolder.c_str()); }
    // Copying is deleted so the earlier folder is restored exactly once.
    ProjectFolderScope(const ProjectFolderScope&) = delete;
    ProjectFolderScope& operator=(const ProjectFolderScope&) = delete;

private:
    const std::string mFolder;
};

// The swatch image's rectangle inside a cell.
GUIRect swatchRect()
{
    // Coordinates are cell-local with y growing upward: the strip takes the bottom 16 points and
    // the 86-point square image sits above it, from 16 to 102.
    GUIRect rect(0.0f, MaterialPalette::sStripHeight, MaterialPalette::sSwatchSize,
                 MaterialPalette::sStripHeight + MaterialPalette::sSwatchSize);
    // On a context whose render targets are flipped in y, v is swapped so the swatch shows
    // upright.
    if (cpr::Render::getContext()->renderTargetFlipY)
        rect.setTexCoord(0.0f, 1.0f, 1.0f, 0.0f);
    else
        rect.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    return rect;
}

// Hashes the material's text form with Fnv1 from its offset basis, so two materials with the same
// text get the same value; swatches are reused or rendered again by comparing these values.
uint64_t hashText(const MaterialResource& material)
{
    const std::string text = material.toString();
    return Fnv1::hash(Fnv1::sOffsetBasis, text.data(), text.size());
}

} // namespace

// Drops the material reference and the name; the frame buffer and texture members are destroyed
// after this body, in reverse declaration order.
MaterialPalette::MaterialRef::~MaterialRef()
{
    mMaterial = nullptr;
    mName.clear();
}

MaterialPalette::MaterialPalette(PropertiesWindow* properties) : mPropertiesWindow(properties)
{
    const cpr::TextureDesc skinDesc = GUIDraw::defaultTextureDesc();
    mFrameSkin = GUIDraw::createTexture("imageboxframe.tga", skinDesc);
    mStripSkin = GUIDraw::createTexture("button.tga", skinDesc);
    mHighlightSkin = GUIDraw::createTexture("menuhighlight.tga", skinDesc);
    mHighlightEmptySkin = GUIDraw::createTexture("menuhighlightempty.tga", skinDesc);

    mPreviewScene = new Scene();
    // The mesh file loads as a group, and only its first child is used, and only when that child
    // is a mesh object.
    const SmartReference<SceneObject> group = ModelLoader::readFile(sPreviewMeshPath, mPreviewScene.get(), 0);
    if (group && !group->mChildren.empty() && group->mChildren.front()->getType() == MeshSceneObject::sType)
        mPreviewMesh = static_cast<MeshSceneObject*>(group->mChildren.front().get());
    // The group is added even without a usable mesh; mPreviewMesh then stays null and
    // renderPreview only clears the swatches.
    if (group)
        mPreviewScene->addObject(group);
    if (!mPreviewMesh)
        Log::error("cannot load material preview mesh");
    // Only a scene that made a sky gets the preview sky box.
    if (mPreviewScene->mSky)
        mPreviewScene->mSky->setSkyBox(SkyBoxResource::create(sPreviewSkyPath));
    mPreviewRender = new SceneRender(true);
    mPostRender = new PostRender();

    // The rename box starts hidden and tracks mRenameText, so mouseDown fills it by setting that
    // string; its enter and escape callbacks get the palette as user data.
    const SmartReference<TextBox> renameBox = new TextBox(nullptr);
    mRenameBox = renameBox.get();
    mRenameBox->mCallback = {onRename, this};
    mRenameBox->mCancelCallback = {onRenameCancel, this};
    mRenameBox->setHidden(true);
    mRenameBox->trackValue(mRenameText);
    add(renameBox);
}

// The color picker is hidden before the entries and their materials go; kept entries are released
// first, then the list from its last entry to its first.
MaterialPalette::~MaterialPalette()
{
    ColorPicker::pickerHide();
    mKeptSwatches.clear();
    while (!mMaterials.empty())
        mMaterials.pop_back();
}

void MaterialPalette::setBounds(const GUIRect& bounds)
{
    Control::setBounds(bounds);
    // A palette narrower than one cell still shows one column.
    mColumns = std::max(1u, static_cast<uint32_t>(std::floor(bounds.getWidth() / sCellWidth)));
    // The rebuild also picks up any cache material that is not yet listed and lays the entries out
    // again, without asking for a resize.
    rebuildList(false);
}

void MaterialPalette::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    stretchWidth = true;
    stretchHeight = true;
    // Rows round up: 5 entries in 2 columns make 3 rows, so the height is 3 * 106 + 4 = 322
    // points.
    const size_t rows = (mMaterials.size() + mColumns - 1) / mColumns;
    height = sCellHeight * static_cast<float>(rows) + sMargin;
}

void MaterialPalette::animateSelf()
{
    Control::animateSelf();
    // The work below runs at most once every sPreviewInterval seconds of AppClock::Current.
    if (AppClock::Current <= mNextPreviewTime)
        return;
    mNextPreviewTime = AppClock::Current + sPreviewInterval;
    // Entries whose render is still waiting for room are tried again.
    for (const SmartReference<MaterialRef>& entry : mMaterials)
        if (entry->mWait.waiting())
            updatePreview(*entry);
    // The selected entry is checked at every interval because the properties window edits its
    // material; updatePreview renders only when its text hash changed.
    if (validSelection())
        updatePreview(*mMaterials[mSelected]);
}

void MaterialPalette::drawSelf() const
{
    cpr::Mat::push();
    // Entry positions from layout() are offsets from the palette's corner, so everything below is
    // drawn in palette space.
    cpr::Mat::translate(mBounds.getX0(), mBounds.getY0(), 0.0f);
    const GUIRect image = swatchRect();
    const GUIRect strip(0.0f, 0.0f, sSwatchSize, sStripHeight);
    // The selection highlight uses the filled skin only while the palette has focus.
    const TextureResource& highlight = hasFocus(false) ? *mHighlightSkin : *mHighlightEmptySkin;
    for (size_t i = 0; i < mMaterials.size(); ++i) {
        const MaterialRef& entry = *mMaterials[i];
        cpr::Mat::push();
        cpr::Mat::translate(entry.mX, entry.mY, 0.0f);
        // Each cell draws its own render target as the image, then the frame over it, the strip,
        // the highlight on the selected strip, and the shortened name.
        GUIDraw::begin(&entry.mPreviewTexture, GUIDraw::FILL_TEXTURE);
        GUIDraw::rect(image);
        GUIDraw::end();
        GUIDraw::skinFrame(*mFrameSkin, image);
        GUIDraw::skinFrame(*mStripSkin, strip);
        if (static_cast<int>(i) == mSelected)
            GUIDraw::skinFrame(highlight, strip);
        cpr::Mat::translate(sNameInset, 0.0f, 0.0f);
        mFont.printAt(0.0f, 0.0f, shortenName(mFont, entry.mName.c_str()).c_str());
        cpr::Mat::pop();
    }
    // The dragged copy is drawn at mDragPosition with scissoring off, so it still shows when the
    // pointer leaves the palette's bounds.
    if (mDragging && validSelection()) {
        GUIDraw::pushScissorNone();
        cpr::Mat::push();
        cpr::Mat::translate(mDragPosition[0], mDragPosition[1], 0.0f);
        GUIRect dragged = image;
        dragged.setColor(sDragShade);
        GUIDraw::begin(&mMaterials[mSelected]->mPreviewTexture, GUIDraw::FILL_TEXTURE);
        GUIDraw::rect(dragged);
        GUIDraw::end();
        cpr::Mat::pop();
        GUIDraw::popScissor();
    }
    cpr::Mat::pop();
}

std::string MaterialPalette::shortenName(const Font& font, const char* name)
{
    // A name that fits is returned whole; widths are measured with the same font that prints the
    // names.
    if (font.getStringWidth(name, Font::sNoLimit) <= sNameWidth)
        return name;
    // The zeroed buffer keeps the copy NUL-terminated; names longer than 63 characters are cut
    // there before measuring.
    char buffer[sNameBuffer] = {};
    const size_t length = std::strlen(name);
    const size_t copied = std::min(length, sNameBuffer - 1);
    std::memcpy(buffer, name, copied);
    // Prefixes are tried from longest to shortest, and the first one narrower than sNameWidth is
    // kept. E.g. if 10 characters is the longest fitting prefix, the result is its first 7
    // followed by "...", ten characters in all.
    for (size_t k = copied - 1; k >= 1; --k) {
        if (font.getStringWidth(buffer, static_cast<uint32_t>(k)) >= sNameWidth)
            continue;
        std::string shown(buffer, k);
        // A prefix of three characters or fewer is returned without the ellipsis, which would
        // cover all of it.
        if (k > sEllipsisLength)
            shown.replace(k - sEllipsisLength, sEllipsisLength, "...");
        return shown;
    }
    // When no prefix fits, even a single character, the first character alone is shown.
    return std::string(buffer, 1);
}

void MaterialPalette::mouseDown(MouseButton button, float x, float y)
{
    // Other buttons go only to Control.
    Control::mouseDown(button, x, y);
    if (button != MOUSE_BUTTON_LEFT)
        return;
    // Hit testing is in palette space, against each cell's swatch and strip, with y growing
    // upward.
    makeLocalSpace(x, y);
    int hit = -1;
    // The first cell that contains the point wins; a point in the margins between cells hits
    // nothing.
    for (size_t i = 0; i < mMaterials.size() && hit < 0; ++i) {
        const MaterialRef& entry = *mMaterials[i];
        if (entry.mX <= x && x <= entry.mX + sSwatchSize && entry.mY <= y && y <= entry.mY + sSwatchSize + sStripHeight)
            hit = static_cast<int>(i);
    }
    // A rename starts only on a click on the strip of the entry that was already selected; the
    // strip is the cell's bottom sStripHeight points.
    const bool rename = hit >= 0 && hit == mSelected && y < mMaterials[hit]->mY + sStripHeight;
    // A click on empty space clears the selection, and editSelected then clears the properties
    // window.
    mSelected = hit;
    editSelected();
    if (hit < 0)
        return;
    const MaterialRef& entry = *mMaterials[hit];
    // A drag starts from the cell's corner, and the grab offset keeps the pointer at the same spot
    // of the swatch for getDragCoords.
    mDragPosition[0] = entry.mX;
    mDragPosition[1] = entry.mY;
    mGrabOffset[0] = x - entry.mX;
    mGrabOffset[1] = y - entry.mY;
    if (!rename)
        return;
    // The box covers the name strip. Tracking mRenameText again after setting it loads the current
    // name before the box gets focus and has its text selected.
    mRenameBox->setBounds(GUIRect(entry.mX, entry.mY, entry.mX + sSwatchSize, entry.mY + sStripHeight));
    mRenameText = entry.mName;
    mRenameBox->setHidden(false);
    mRenameBox->trackValue(mRenameText);
    GUI::setFocus(SmartReference<Control>(mRenameBox));
    mRenameBox->selectAll();
}

void MaterialPalette::mouseUp(MouseButton button, float x, float y)
{
    Control::mouseUp(button, x, y);
    // A release without a drag raises nothing; the drop callback fires once per drag, after
    // mDragging is cleared.
    if (button != MOUSE_BUTTON_LEFT || !mDragging)
        return;
    mDragging = false;
    mDropCallback.raise(this);
}

void MaterialPalette::mouseDrag(MouseButton button, float, float, float dx, float dy)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    // mDragPosition starts at the cell corner set in mouseDown and follows the pointer by the
    // deltas; every move raises the drag callback.
    mDragging = true;
    mDragPosition[0] += dx;
    mDragPosition[1] += dy;
    mDragCallback.raise(this);
}

bool MaterialPalette::focusedInputKey(Input::Key key, const Input&)
{
    // Other keys are reported as unhandled.
    if (key != Input::KEY_BACKSPACE && key != Input::KEY_DELETE)
        return false;
    // The key is taken even with no selection, in which case deleteSelected does nothing.
    deleteSelected();
    return true;
}

bool MaterialPalette::dropFile(const char* path, float, float)
{
    // Only material file types are accepted; true means the file was taken, even if the import
    // then fails.
    if (!FileType::fileIsOfType(path, FileType::MATERIAL_ALL))
        return false;
    BusyCursor busy;
    importMaterial(path);
    return true;
}

void MaterialPalette::layout()
{
    // Entry i goes to column i % mColumns and row i / mColumns, with rows counting down from the
    // top. E.g. with a height of 212 and 2 columns, entry 2 lands at x 4 and y 212 - 106 * 2 = 0.
    const float height = mBounds.getHeight();
    for (size_t i = 0; i < mMaterials.size(); ++i) {
        MaterialRef& entry = *mMaterials[i];
        entry.mX = sMargin + sCellWidth * static_cast<float>(i % mColumns);
        entry.mY = height - sCellHeight * static_cast<float>(i / mColumns + 1);
    }
}

SmartReference<MaterialPalette::MaterialRef> MaterialPalette::newEntry()
{
    // A failed render target creation here is tried again in renderPreview.
    const SmartReference<MaterialRef> entry = new MaterialRef();
    createTarget(*entry);
    return entry;
}

bool MaterialPalette::createTarget(MaterialRef& entry)
{
    cpr::TextureDesc desc;
    // The target is sSwatchSize square and sRGB; the scene renders at sRenderSize, twice that
    // side, and PostRender presents the result into this target.
    desc.width = static_cast<uint16_t>(sSwatchSize);
    desc.height = static_cast<uint16_t>(sSwatchSize);
    desc.renderTarget = true;
    desc.sRGB = true;
    cpr::FrameBufferDesc frame;
    frame.slots[cpr::FRAME_BUFFER_COLOR0].texture = &entry.mPreviewTexture;
    // The frame buffer is created only when its color texture succeeded.
    return entry.mPreviewTexture.create(desc, nullptr) && entry.mPreviewFrameBuffer.create(frame);
}

void MaterialPalette::rebuildList(bool resize)
{
    // Emptying the panel while the list is cleared lays the palette out
    // again; the list stays empty until the rebuild after the clear.
    if (mClearing)
        return;
    // Cache iteration yields each resource with its key. Only materials that no entry holds are
    // collected, so listed entries keep their places and missing ones are appended.
    std::vector<std::pair<std::string, MaterialResource*>> found;
    SmartReference<SmartReferenceObject> cursor;
    const char* key = nullptr;
    while (Resource* resource = Resource::iterate(cursor, &key)) {
        if (resource->getType() != MaterialResource::sType)
            continue;
        MaterialResource* material = static_cast<MaterialResource*>(resource);
        const auto held = std::find_if(mMaterials.begin(), mMaterials.end(),
                                       [material](const SmartReference<MaterialRef>& entry) {
                                           return entry->mMaterial.get() == material;
                                       });
        if (held == mMaterials.end())
            found.emplace_back(key, material);
    }
    // The cache holds the materials in key order, and so does an undo state:
    // back from one, each takes the place it had in the list.
    if (mReverting) {
        // The sort is stable, so names unknown to mPlaces, which all map to mPlaces.size(), stay
        // in cache order at the end.
        std::stable_sort(found.begin(), found.end(),
                         [this](const auto& a, const auto& b) { return placeOf(a.first) < placeOf(b.first); });
    }
    // Kept swatches of the same text first, then the other kept render
    // targets (rendered again), then new ones.
    std::vector<SmartReference<MaterialRef>> made(found.size());
    // First pass: an entry whose text hash matches a kept swatch takes that swatch as it is, and
    // each kept swatch is used at most once.
    for (size_t i = 0; i < found.size(); ++i) {
        const uint64_t hash = hashText(*found[i].second);
        const auto kept = std::find_if(mKeptSwatches.begin(), mKeptSwatches.end(),
                                       [hash](const SmartReference<MaterialRef>& swatch) { return swatch->mHash == hash; });
        if (kept == mKeptSwatches.end())
            continue;
        made[i] = *kept;
        mKeptSwatches.erase(kept);
    }
    for (size_t i = 0; i < found.size(); ++i) {
        SmartReference<MaterialRef>& entry = made[i];
        // Second pass: every other entry takes a remaining kept render target with its hash
        // zeroed, so updatePreview renders it again, or else a new entry.
        if (!entry && !mKeptSwatches.empty()) {
            entry = mKeptSwatches.back();
            mKeptSwatches.pop_back();
            entry->mHash = 0;
        } else if (!entry) {
            entry = newEntry();
        }
        entry->mName = found[i].first;
        entry->mMaterial = found[i].second;
        // A swatch matched in the first pass already has the same hash and is not rendered again
        // unless a render is still pending.
        updatePreview(*entry);
        mMaterials.push_back(entry);
        // In a revert, names already in mPlaces keep their place; otherwise each name moves to the
        // end, matching its entry's position.
        if (!mReverting || placeOf(entry->mName) == mPlaces.size())
            place(entry->mName);
    }
    // Kept entries that were not reused are released here.
    mKeptSwatches.clear();
    // The revert mode lasts for one rebuild.
    mReverting = false;
    layout();
    if (resize)
        checkResize();
}

void MaterialPalette::releaseFields()
{
    // Hides the color picker, which may be writing into the selected material, before the panel
    // empties.
    ColorPicker::pickerHide();
    // Emptying the panel closes the texture windows of its boxes.
    mPropertiesWindow->clearProperties(true);
}

size_t MaterialPalette::placeOf(const std::string& name) const
{
    // Linear search; e.g. with mPlaces [a, b, c], "b" gives 1 and "d" gives 3.
    return static_cast<size_t>(std::find(mPlaces.begin(), mPlaces.end(), name) - mPlaces.begin());
}

void MaterialPalette::place(const std::string& name, const std::string* after)
{
    // Removing first keeps each name in mPlaces at most once.
    mPlaces.erase(std::remove(mPlaces.begin(), mPlaces.end(), name), mPlaces.end());
    // The index is taken after the removal, and an after name that is not in the list gives the
    // end. E.g. [a, b, c] with d placed after a becomes [a, d, b, c].
    const size_t index = after ? std::min(placeOf(*after) + 1, mPlaces.size()) : mPlaces.size();
    mPlaces.insert(mPlaces.begin() + static_cast<std::ptrdiff_t>(index), name);
}

void MaterialPalette::clearList(bool keepSwatches)
{
    // The next rebuildList restores places only when the swatches are kept; otherwise the order
    // history is dropped.
    mReverting = keepSwatches;
    if (!keepSwatches)
        mPlaces.clear();
    // Set around the two steps below, which can lay the palette out and so reach rebuildList.
    mClearing = true;
    releaseFields();
    // The selection is cleared before the list, so editSelected clears the properties window
    // instead of showing an entry that is about to go.
    mSelected = -1;
    editSelected();
    mClearing = false;
    // The render targets stay for the rebuild; their images only when asked.
    mKeptSwatches = mMaterials;
    // Kept entries let go of their materials. Without keepSwatches their hash is zeroed, so no
    // kept swatch matches by text.
    for (const SmartReference<MaterialRef>& entry : mKeptSwatches) {
        entry->mMaterial = nullptr;
        if (!keepSwatches)
            entry->mHash = 0;
    }
    // The entries now live only in mKeptSwatches, so no render target is released here.
    mMaterials.clear();
}

uint64_t MaterialPalette::computeHash(const MaterialRef* entry)
{
    // Zero stands for no material; it is also the hash of a kept entry that clearList reset.
    if (!entry || !entry->mMaterial)
        return 0;
    return hashText(*entry->mMaterial);
}

void MaterialPalette::updatePreview(MaterialRef& entry)
{
    // A new hash discards any pending render and asks for a fresh one. The same hash with a render
    // still waiting asks again. The same hash with nothing waiting returns without rendering.
    const uint64_t hash = computeHash(&entry);
    if (hash != entry.mHash)
        entry.mWait.reset();
    else if (!entry.mWait.waiting())
        return;
    entry.mHash = hash;
    // The render goes through mWait with renderPreview's result, so a render that was put off can
    // be retried from animateSelf, which looks for waiting entries.
    entry.mWait.ask([this, &entry] { return renderPreview(entry); });
}

bool MaterialPalette::renderPreview(MaterialRef& entry)
{
    // A width of zero means the target was never made or its creation failed; it is made once more
    // here.
    if (entry.mPreviewFrameBuffer.getWidth() == 0 && !createTarget(entry))
        return false;
    // The count includes the fallback clear below.
    ++mRenderCount;
    if (!mPreviewMesh) {
        // Nothing to carry the material: the swatch shows the background.
        cpr::Render::setFrameBuffer(&entry.mPreviewFrameBuffer);
        cpr::Render::setClearColor(sClearGrey, sClearGrey, sClearGrey, 1.0f);
        cpr::Render::clear(cpr::CLEAR_COLOR);
        cpr::Render::setFrameBuffer(nullptr);
        return true;
    }
    // All swatches share the one preview mesh, so the material is set only for this render.
    mPreviewMesh->setMaterial(entry.mMaterial);
    SceneRenderOptions options;
    options.mView.mWidth = sRenderSize;
    options.mView.mHeight = sRenderSize;
    options.mView.mTransform = matrix();
    // The camera is the identity moved to z = 2.9, facing the sphere at the origin.
    options.mView.mTransform.setColumn(3, vect(0.0f, 0.0f, sCameraDistance, 1.0f));
    options.mClearColor = vect(sClearGrey, sClearGrey, sClearGrey, 1.0f);
    // The sky is not drawn, so the background stays the clear grey.
    options.mDrawSky = false;
    mPreviewRender->render(options, *mPreviewScene);
    PostRenderOptions post;
    // The scene renders into the renderer's own backing buffer at sRenderSize, and the post pass
    // writes it into this entry's smaller target with a default effect.
    post.mSource = &mPreviewRender->mBacking;
    post.mTarget = &entry.mPreviewFrameBuffer;
    mPostRender->present(post, PostEffect(), false);
    // The preview mesh holds no material between renders.
    mPreviewMesh->setMaterial(nullptr);
    return true;
}

SmartReference<MaterialResource> MaterialPalette::getSelected() const
{
    // Null when nothing valid is selected, e.g. after the list shrank below mSelected.
    return validSelection() ? mMaterials[mSelected]->mMaterial : nullptr;
}

const char* MaterialPalette::getSelectedName() const
{
    // The pointer stays valid only until the entry's name changes or the entry goes.
    return validSelection() ? mMaterials[mSelected]->mName.c_str() : nullptr;
}

void MaterialPalette::selectByName(const char* name)
{
    // The match is exact; an unknown name leaves the selection and the properties window as they
    // were.
    for (size_t i = 0; i < mMaterials.size(); ++i) {
        if (mMaterials[i]->mName == name) {
            mSelected = static_cast<int>(i);
            editSelected();
            return;
        }
    }
}

void MaterialPalette::editSelected()
{
    // With no valid selection, the properties window is cleared instead.
    if (const SmartReference<MaterialResource> material = getSelected())
        mPropertiesWindow->setProperties(material);
    else
        mPropertiesWindow->clearProperties(true);
}

void MaterialPalette::deleteSelected()
{
    if (!validSelection())
        return;
    // The panel's fields let go of the material before it leaves the cache.
    releaseFields();
    Resource::remove(mMaterials[mSelected]->mMaterial.get());
    // Listeners run while the entry is still in the list and mSelected still points at it.
    mDeleteCallback.raise(this);
    mMaterials.erase(mMaterials.begin() + mSelected);
    // The removed material is no longer in the cache, so the rebuild does not bring it back; it
    // only lays out and resizes.
    rebuildList(true);
    // The entry before the deleted one becomes selected. Deleting entry 0 leaves index 0, which is
    // then the next entry, or nothing when the list is empty.
    if (mSelected > 0)
        --mSelected;
    editSelected();
}

bool MaterialPalette::importMaterial(const char* path)
{
    // The file's name up to its first '.': "a.b.cvmat" gives "a".
    std::string base = FileSystem::removeDirectory(path);
    // find gives npos when there is no dot, and the min then keeps the erase at the end, so the
    // name stays whole.
    base.erase(std::min(base.find('.'), base.size()));
    // E.g. "brick.cvmat" gives "brick", or "brick2" when the cache holds "brick", or "brick3" when
    // it also holds "brick2".
    const std::string name =
        firstFreeName([&base](uint32_t i) { return i == 1 ? base : base + std::to_string(i); });

    SmartReference<MaterialResource> material;
    {
        // The folder is switched only while the material is created, so its relative texture paths
        // resolve, and it is restored before the list is rebuilt.
        const ProjectFolderScope folder(path);
        if (FileType::fileIsOfType(path, FileType::TYPE_SBSAR)) {
            Log::info("importing substance file %s", path);
            material = MaterialResource::createFromSubstance(name.c_str(), path);
        } else if (FileType::fileIsOfType(path, FileType::TYPE_VMT)) {
            Log::info("importing valve material %s", path);
            material = MaterialResource::createFromValve(name.c_str(), path);
        } else {
            std::string text;
            // The read is bounded by sMaxMaterialBytes; a false return is logged as a file that
            // cannot be opened.
            if (TextFileReader::read(path, sMaxMaterialBytes, text)) {
                Log::info("importing material file %s", path);
                material = MaterialResource::create(name.c_str(), text.c_str(), path);
            } else {
                Log::error("cannot open material file %s", path);
            }
        }
    }
    if (!material)
        return false;
    // The rebuild lists the new material by finding it in the cache.
    rebuildList(true);
    return true;
}

std::string MaterialPalette::firstFreeName(const FreeName::Pattern& pattern)
{
    // Names are tried from 1 upward until Resource::get finds none under the name.
    return FreeName::first(1, pattern, [](const std::string& name) { return Resource::get(name.c_str()) != nullptr; });
}

bool MaterialPalette::exportMaterial(const SmartReference<MaterialResource>& material, const char* path)
{
    FileReplacement file;
    // A null material, a null path or a file that cannot be opened fails before anything is
    // written.
    if (!material || !path || !file.open(path)) {
        Log::error("cannot write material file to %s", path ? path : "(null)");
        return false;
    }
    std::string text;
    {
        // Texture descriptors are written relative to the material file.
        const ProjectFolderScope folder(path);
        Log::info("exporting material file to %s", path);
        // The text is built while the project folder is the file's folder, and written after the
        // folder is restored.
        text = material->toString();
    }
    const int64_t size = static_cast<int64_t>(text.size());
    // The write counts as good only when every byte went out, and commit gets that result; a false
    // commit fails the export.
    const bool written = file.getStream().write(text.data(), size) == size;
    if (!file.commit(written)) {
        Log::error("cannot write material file to %s", path);
        return false;
    }
    return true;
}

void MaterialPalette::getDragCoords(float& x, float& y) const
{
    // The pointer position is the dragged cell corner plus where the cell was grabbed, turned into
    // world space for drop targets outside the palette.
    x = mDragPosition[0] + mGrabOffset[0];
    y = mDragPosition[1] + mGrabOffset[1];
    makeWorldSpace(x, y);
}

void MaterialPalette::onRename(Control*, void* userData)
{
    MaterialPalette* palette = static_cast<MaterialPalette*>(userData);
    // When hideInto reports false, nothing is renamed.
    if (!palette->mRenameBox->hideInto(*palette))
        return;
    // An empty name or one the cache holds is dropped, as in the outliner.
    if (palette->mRenameText.empty() || Resource::get(palette->mRenameText.c_str()) || !palette->validSelection())
        return;
    MaterialRef& entry = *palette->mMaterials[palette->mSelected];
    const SmartReference<MaterialResource> material = entry.mMaterial;
    // The material leaves the cache under its old key and is stored under the new one; the local
    // reference holds it across the removal.
    Resource::remove(material.get());
    // The earlier name keeps its place as well, for an undo of the rename.
    palette->place(palette->mRenameText, &entry.mName);
    entry.mName = palette->mRenameText;
    Resource::store(material.get(), entry.mName.c_str());
}

void MaterialPalette::onRenameCancel(Control*, void* userData)
{
    MaterialPalette* palette = static_cast<MaterialPalette*>(userData);
    // Only the box closes; the entry's name is left as it was.
    palette->mRenameBox->hideInto(*palette);
}

} // namespace vesk
