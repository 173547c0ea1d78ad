/*
 * Builds the Render tab. The constructor makes only an empty layout; sceneChanged clears it and
 * rebuilds every control, bound by reference to fields of the current document, its render options
 * and its watermark, grouped by PropertyRows into titled drawers. The refractive index presets
 * come from sIORPresets: picking one writes its index into the render options and clears the pick,
 * so the list works as a menu.
 */
#include "corvane/editor/app/RenderWindow.h"

#include <iterator>

#include "corvane/editor/app/Editor.h"
#include "corvane/gui/AutoWindow.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/PropertyRows.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

namespace {

// Room between the watermark's "Dark" and "Two-Tone" toggles beyond the
// layout's own spacing, so that the two read as separate choices.
constexpr float sToggleGap = 8.0f;

} // namespace

// A list item's index is its index in this table, so picking item 2 sets 1.333.
const RenderWindow::IORPreset RenderWindow::sIORPresets[4] = {
    {"Vacuum (1.000)", 1.0f},
    {"Air (1.003)", 1.003f},
    {"Water (1.333)", 1.333f},
    {"Salt Water (1.340)", 1.34f},
};

RenderWindow::RenderWindow(Editor* editor) : EditorModule(editor)
{
    SmartReference<AutoWindow> layout = new AutoWindow(nullptr);
    mLayout = layout.get();
    add(layout);
}

void RenderWindow::setBounds(const GUIRect& bounds)
{
    EditorModule::setBounds(bounds);
    mLayout->setBounds(bounds);
}

// Clearing first removes controls still bound to the previous document's fields before new ones
// are bound.
void RenderWindow::sceneChanged()
{
    mLayout->clearElements();
    DocumentSceneObject& document = *mEditor->mScene->mDocument;
    SceneRenderOptions& options = document.mRenderOptions;
    WatermarkRenderOptions& watermark = document.mWatermark;
    PropertyRows rows(this);

    // Each group of rows ends with addDrawerTo, which puts it into the layout under the given
    // title.
    rows.listBox("Resolution", {"1:2 (Half)", "1:1", "2:1 (Double)"}, &document.mResolutionMode);
    rows.gap();
    rows.checkBox("Retina Display", document.mRetina);
    rows.newRow();
    rows.listBox("Anti-aliasing", {"None", "4x Temporal"}, &document.mAntiAliasing);
    rows.addDrawerTo(*mLayout, "Viewport");

    rows.listBox("Stereo Mode", {"None", "Red/Cyan", "Cross-eyed", "Oculus Rift"}, &document.mStereoMode);
    rows.gap();
    rows.checkBox("Swap Eyes", document.mSwapEyes);
    rows.newRow();
    rows.slider("Eye Separation", 0.0f, 10.0f, 2.0f, document.mEyeSeparation);
    rows.addDrawerTo(*mLayout, "Stereo 3D");

    rows.checkBox("Wireframe", options.mWireframe);
    // The slider drives the wire colour's alpha (w); the colour well is given a pointer to its
    // first component.
    rows.slider("Wireframe", 0.0f, 1.0f, 1.0f, options.mWireColor.w);
    rows.colorWell(&options.mWireColor.x);
    rows.newRow();
    rows.text("Refractive Index: ");
    rows.valueBox(options.mRefractiveIndex);
    // No title and no bound field: the list only triggers onSelectIOR, and the value box beside it
    // shows the current index.
    SmartReference<ListBox> presets = rows.listBox(nullptr, {}, nullptr, onSelectIOR);
    for (const IORPreset& preset : sIORPresets)
        presets->addItem(preset.mName);
    presets->setIconMode(ListBox::ICON_MODE_MENU);
    rows.addDrawerTo(*mLayout, "Scene");

    rows.checkBox("Local Reflections", options.mLocalReflections);
    rows.gap();
    rows.checkBox("High-Res Shadows", options.mHighResShadows);
    rows.newRow();
    rows.checkBox("Ambient Occlusion", options.mOcclusion);
    rows.newRow();
    rows.slider("Occlusion Strength", 0.0f, 16.0f, 3.0f, options.mOcclusionStrength);
    rows.newRow();
    rows.slider("Occlusion Size", 0.0f, 0.3f, 2.0f, options.mOcclusionSize);
    rows.addDrawerTo(*mLayout, "Lighting");

    rows.checkBox("Use Watermark", watermark.mEnabled);
    rows.gap();
    rows.checkBox("Hide in Viewport", watermark.mHideInViewport);
    rows.newRow();
    // Bound before it has items: until the user picks, no size is marked.
    SmartReference<ListBox> size = rows.listBox("Size", {}, &watermark.mScaleShift);
    size->addItem("2x");
    size->addItem("1x");
    rows.gap();
    rows.checkBox("Dark", watermark.mDark);
    rows.getRows().addSpace(sToggleGap);
    rows.checkBox("Two-Tone", watermark.mTwoTone);
    rows.newRow();
    rows.slider("X Position", 0.0f, 1.0f, 1.0f, watermark.mX);
    rows.newRow();
    rows.slider("Y Position", 0.0f, 1.0f, 1.0f, watermark.mY);
    rows.addDrawerTo(*mLayout, "Watermark");

    mLayout->arrangeElements();
}

// An index outside the table, such as −1 when nothing is picked, changes nothing; selectNone then
// clears the pick so the same preset can be chosen again.
void RenderWindow::onSelectIOR(Control* sender, void* userData)
{
    RenderWindow* window = static_cast<RenderWindow*>(userData);
    ListBox* presets = static_cast<ListBox*>(sender);
    const int index = presets->getSelectedItem();
    if (index >= 0 && index < static_cast<int>(std::size(sIORPresets)))
        window->mEditor->mScene->mDocument->mRenderOptions.mRefractiveIndex = sIORPresets[index].mIndex;
    presets->selectNone();
}

} // namespace vesk
