/*
 * Builds the Scene tab's single panel: the outline in a scroll box, a separator, and a scroll box
 * holding the properties window the outline was given. setBounds hands the properties box the
 * height the outline and separator leave. sceneRevert records the ids of the selected objects, and
 * sceneChanged clears the selection and reselects each recorded id still found in the new scene,
 * so with no recorded ids the selection ends empty.
 */
#include "corvane/editor/app/OutlineWindow.h"

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/widgets/PropertiesWindow.h"
#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/ScrollBox.h"
#include "corvane/gui/Separator.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

namespace {

constexpr float sOutlineWidth = 300.0f;
constexpr float sOutlineHeight = 256.0f;
// Neither box is dragged smaller than this.
constexpr float sMinBoxHeight = 32.0f;
// The separator and the panel's margins between the two boxes.
constexpr float sSeparatorRoom = 24.0f;

} // namespace

OutlineWindow::OutlineWindow(Editor* editor) : EditorModule(editor)
{
    const SmartReference<AutoWindow> panel = new AutoWindow(nullptr);
    mPanel = panel.get();
    add(panel);
    const SmartReference<ScrollBox> propertiesBox = new ScrollBox();
    mPropertiesBox = propertiesBox.get();
    const SmartReference<PropertiesWindow> properties = new PropertiesWindow();
    mProperties = properties.get();
    propertiesBox->setContainedControl(properties);
    const SmartReference<Outline> outline = new Outline(editor->mScene, mProperties);
    mOutline = outline.get();
    const SmartReference<ScrollBox> outlineBox = new ScrollBox();
    mOutlineBox = outlineBox.get();
    outlineBox->setContainedControl(outline);
    outlineBox->setBounds(GUIRect(0.0f, 0.0f, sOutlineWidth, sOutlineHeight));

    const SmartReference<Separator> separator = new Separator();
    separator->setSeparatedControls(outlineBox, propertiesBox, sMinBoxHeight);
    separator->setParentLayout(mPanel);
    mPanel->addElement(outlineBox);
    mPanel->addReturn(1);
    mPanel->addElement(separator);
    mPanel->addReturn(1);
    mPanel->addElement(propertiesBox);
    mPanel->arrangeElements();
}

OutlineWindow::~OutlineWindow() = default;

// Example: a 500-high window with a 256-high outline box leaves 500 − 24 − 256 = 220 for the
// properties box.
void OutlineWindow::setBounds(const GUIRect& bounds)
{
    Control::setBounds(bounds);
    GUIRect lower = mPropertiesBox->getBounds();
    lower.setHeight(bounds.getHeight() - sSeparatorRoom - mOutlineBox->getBounds().getHeight());
    mPropertiesBox->setBounds(lower);
    mPanel->setBounds(GUIRect(0.0f, 0.0f, bounds.getWidth(), bounds.getHeight()));
}

// Ids are kept rather than references because the revert brings in new objects; ids are appended,
// so two reverts before one sceneChanged collect both selections.
void OutlineWindow::sceneRevert()
{
    for (const SmartReference<SceneObject>& object : mOutline->getSelection())
        mRevertedIDs.push_back(object->mUID);
}

void OutlineWindow::sceneChanged()
{
    // Clearing first means only recorded ids come back; an id missing from the new scene is
    // skipped.
    mOutline->select(nullptr, false, false);
    for (uint64_t id : mRevertedIDs) {
        if (const SmartReference<SceneObject> object = mEditor->mScene->findObjectByID(id))
            mOutline->select(object.get(), true, false);
    }
    mRevertedIDs.clear();
}

} // namespace vesk
