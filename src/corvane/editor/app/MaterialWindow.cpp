/*
 * Builds the material column as one AutoWindow layout: a row of commands, the palette in a scroll
 * box, a separator, and a second scroll box with the selected material's properties that takes the
 * rest of the height. Each command is a static handler that gets the window back from its
 * callback's user data and works on the palette's selection. Apply walks the outline's selection,
 * and a palette drag either previews on the outline or drops onto the outline or the viewport.
 * sceneRevert is expected before sceneChanged: it stores the selected name and marks the revert,
 * and sceneChanged rebuilds the palette and reselects that name.
 */
#include "corvane/editor/app/MaterialWindow.h"

#include <cerrno>
#include <vector>

#include "corvane/editor/services/BusyCursor.h"
#include "corvane/editor/app/Editor.h"
#include "corvane/editor/widgets/MaterialPalette.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/editor/widgets/PropertiesWindow.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/editor/services/WriteFailureBox.h"
#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Menu.h"
#include "corvane/gui/ScrollBox.h"
#include "corvane/gui/Separator.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

namespace {

// Starting size of the palette box only; the separator later changes its height, and setBounds
// reads that height back to size the properties box.
constexpr float sPaletteWidth = 300.0f;
constexpr float sPaletteHeight = 216.0f;
// Neither box is dragged smaller than this.
constexpr float sMinBoxHeight = 32.0f;
// The command row, the separator and the margins beside the two boxes.
constexpr float sFixedRoom = 44.0f;
// Listed here for the file menu's presets; onAddPreset joins it under the application directory
// with an item's text and ".cvmat" to find the file again.
constexpr const char* sPresetFolder = "data/mat";

// Makes a small button sized to its label whose callback receives the window as user data.
SmartReference<Button> smallButton(const char* label, ControlCallback::Handler function, MaterialWindow* window)
{
    const SmartReference<Button> button = new Button(label);
    button->setSmall(true);
    button->mCallback = {function, window};
    button->autoSize();
    return button;
}

} // namespace

// Order matters: the layout is added first, then filled row by row with addReturn ending each row,
// and arrangeElements runs once every element is in.
MaterialWindow::MaterialWindow(Editor* editor) : EditorModule(editor)
{
    const SmartReference<AutoWindow> layout = new AutoWindow(nullptr);
    mLayout = layout.get();
    add(layout);
    // Made first so the palette can be handed its PropertiesWindow, but placed last, below the
    // separator.
    const SmartReference<ScrollBox> propertiesScroll = new ScrollBox();
    mPropertiesScroll = propertiesScroll.get();
    const SmartReference<PropertiesWindow> properties = new PropertiesWindow();
    propertiesScroll->setContainedControl(properties);

    mLayout->addElement(smallButton("New", onNewMaterial, this));
    mLayout->addElement(smallButton("Duplicate", onDuplicateMaterial, this));
    const SmartReference<ListBox> fileMenu = new ListBox(nullptr);
    mFileMenu = fileMenu.get();
    mFileMenu->setIconMode(ListBox::ICON_MODE_MENU);
    mFileMenu->addItem("Import...", {onImportMaterial, this});
    mFileMenu->addItem("Export...", {onExportMaterial, this});
    // An item with empty text sits between Import/Export and the preset names.
    mFileMenu->addItem("");
    std::vector<std::string> presets;
    // Each .cvmat file in the preset folder becomes an item named without folder or extension, so
    // "data/mat/Steel.cvmat" shows as "Steel".
    FileSystem::listDirectory(presets, sPresetFolder, FileType::TYPE_CVMAT);
    for (const std::string& preset : presets)
        mFileMenu->addItem(FileSystem::removeFileExtension(FileSystem::removeDirectory(preset.c_str()).c_str()).c_str());
    // Import and Export have their own callbacks; this handler rebuilds a preset path from
    // whichever item is selected.
    mFileMenu->mCallback = {onAddPreset, this};
    mFileMenu->autoSize();
    mLayout->addElement(fileMenu);
    // The stretch pushes Apply to the row's right end.
    mLayout->addStretchSpace();
    mLayout->addElement(smallButton("Apply", onApplyMaterial, this));
    mLayout->addReturn(1);

    const SmartReference<MaterialPalette> palette = new MaterialPalette(properties.get());
    mPalette = palette.get();
    mPalette->rebuildList(true);
    // Drag, drop and delete on the palette come back to the static handlers below, with this
    // window as user data.
    mPalette->mDragCallback = {onMaterialDragHover, this};
    mPalette->mDropCallback = {onMaterialDrop, this};
    mPalette->mDeleteCallback = {onMaterialDelete, this};
    const SmartReference<ScrollBox> paletteScroll = new ScrollBox();
    mPaletteScroll = paletteScroll.get();
    paletteScroll->setContainedControl(palette);
    paletteScroll->setBounds(GUIRect(0.0f, 0.0f, sPaletteWidth, sPaletteHeight));
    mLayout->addElement(paletteScroll);
    mLayout->addReturn(1);

    const SmartReference<Separator> separator = new Separator();
    // The separator shares height between the palette and properties boxes, neither going below
    // sMinBoxHeight, and is told the layout it lives in.
    separator->setSeparatedControls(paletteScroll, propertiesScroll, sMinBoxHeight);
    separator->setParentLayout(mLayout);
    mLayout->addElement(separator);
    mLayout->addReturn(1);
    mLayout->addElement(propertiesScroll);
    mLayout->arrangeElements();
}

MaterialWindow::~MaterialWindow() = default;

// The properties box takes the height the command row, separator, margins and palette leave, and
// is resized before the layout is, so arrangeElements sees its new height.
void MaterialWindow::setBounds(const GUIRect& bounds)
{
    Control::setBounds(bounds);
    GUIRect lower = mPropertiesScroll->getBounds();
    // Example: a 600-high window with a 216-high palette gives 600 − 44 − 216 = 340.
    lower.setHeight(bounds.getHeight() - sFixedRoom - mPaletteScroll->getBounds().getHeight());
    mPropertiesScroll->setBounds(lower);
    mLayout->setBounds(GUIRect(0.0f, 0.0f, bounds.getWidth(), bounds.getHeight()));
    mLayout->arrangeElements();
}

// Runs before a revert replaces the scene; with nothing selected the stored name stays as
// sceneChanged last left it, which is empty.
void MaterialWindow::sceneRevert()
{
    if (const char* name = mPalette->getSelectedName())
        mRevertSelection = name;
    mReverting = true;
}

void MaterialWindow::sceneChanged()
{
    // The revert flag reaches only this clearList and is reset at once, so a later scene change is
    // not treated as a revert.
    mPalette->clearList(mReverting);
    mReverting = false;
    mPalette->rebuildList(true);
    // An empty name means no revert stored a selection; a stored name is passed to selectByName
    // once and then forgotten.
    if (!mRevertSelection.empty()) {
        mPalette->selectByName(mRevertSelection.c_str());
        mRevertSelection.clear();
    }
}

// Candidates come from the generator: i = 3 gives "NewMat03", and %02i pads only to two digits, so
// i = 123 gives "NewMat123". The material is created with no text, then the list is rebuilt and
// scrolled to its end.
void MaterialWindow::onNewMaterial(Control*, void* userData)
{
    MaterialWindow* window = static_cast<MaterialWindow*>(userData);
    const std::string name =
        MaterialPalette::firstFreeName([](uint32_t i) { return StringFormat::text("NewMat%02i", int(i)); });
    MaterialResource::create(name.c_str(), nullptr);
    window->mPalette->rebuildList(true);
    window->mPaletteScroll->scrollEnd();
}

// Only a selected material that Resource::findKey resolves to a key can be duplicated; otherwise
// nothing happens.
void MaterialWindow::onDuplicateMaterial(Control*, void* userData)
{
    MaterialWindow* window = static_cast<MaterialWindow*>(userData);
    const SmartReference<MaterialResource> material = window->mPalette->getSelected();
    // A material with no key, such as one made by create(nullptr, nullptr), also ends the handler
    // here.
    const char* key = material ? Resource::findKey(material.get()) : nullptr;
    if (!key)
        return;
    // The copy is built from the original's text form under a name made from the key, e.g. key
    // "Rust" with i = 2 gives "Rust (2)".
    const std::string text = material->toString();
    const std::string name =
        MaterialPalette::firstFreeName([key](uint32_t i) { return StringFormat::text("%s (%i)", key, int(i)); });
    MaterialResource::create(name.c_str(), text.c_str());
    window->mPalette->rebuildList(true);
    window->mPaletteScroll->scrollEnd();
}

// Only the first chosen file is imported, under a busy cursor.
void MaterialWindow::onImportMaterial(Control*, void* userData)
{
    MaterialWindow* window = static_cast<MaterialWindow*>(userData);
    std::vector<std::string> paths;
    // A cancelled dialog or an empty choice skips the import.
    if (FileSystem::fileOpen(paths, FileType::MATERIAL_ALL, false) && !paths.empty()) {
        BusyCursor busy;
        window->mPalette->importMaterial(paths.front().c_str());
    }
    // Cleared on every path, the menu shows no lasting pick and the same item can be chosen again.
    window->mFileMenu->selectNone();
}

void MaterialWindow::onExportMaterial(Control*, void* userData)
{
    MaterialWindow* window = static_cast<MaterialWindow*>(userData);
    if (const SmartReference<MaterialResource> material = window->mPalette->getSelected()) {
        std::string path;
        if (FileSystem::fileSave(path, FileType::TYPE_CVMAT, window->mPalette->getSelectedName())) {
            BusyCursor busy;
            // errno is cleared so a failed export reports the error of this write and not an older
            // one.
            errno = 0;
            if (!MaterialPalette::exportMaterial(material, path.c_str()))
                WriteFailureBox::show(WriteFailureBox::KIND_MATERIAL, path, errno);
        }
    }
    window->mFileMenu->selectNone();
}

void MaterialWindow::onAddPreset(Control*, void* userData)
{
    MaterialWindow* window = static_cast<MaterialWindow*>(userData);
    // The selected index is looked up in the menu; a null item means there is nothing to import,
    // and only the pick is cleared.
    const Menu::MenuItem* item = window->mFileMenu->getMenu()->getItem(window->mFileMenu->getSelectedItem());
    if (item) {
        BusyCursor busy;
        // Picking "Steel" reads "<app directory>/data/mat/Steel.cvmat".
        const std::string path =
            std::string(FileSystem::getAppDirectory()) + "/" + sPresetFolder + "/" + item->text + ".cvmat";
        window->mPalette->importMaterial(path.c_str());
    }
    window->mFileMenu->selectNone();
}

// Does nothing without a selected material.
void MaterialWindow::onApplyMaterial(Control*, void* userData)
{
    MaterialWindow* window = static_cast<MaterialWindow*>(userData);
    const SmartReference<MaterialResource> material = window->mPalette->getSelected();
    if (!material)
        return;
    // A copy: applying changes nothing of the selection, but the list is
    // the outline's own.
    const std::vector<SmartReference<SceneObject>> selection =
        window->mEditor->mOutlineWindow->getOutline()->getSelection();
    // Each selected object, and every mesh below it, gets the material.
    for (const SmartReference<SceneObject>& object : selection)
        applyMaterialToObject(object, material);
}

// Depth-first through mChildren: a null object ends its branch, a non-mesh passes the material on
// to its children, and a mesh's own children are visited too.
void MaterialWindow::applyMaterialToObject(const SmartReference<SceneObject>& object,
                                           const SmartReference<MaterialResource>& material)
{
    if (!object)
        return;
    // The type check is what makes the static_cast valid.
    if (object->getType() == MeshSceneObject::sType)
        static_cast<MeshSceneObject*>(object.get())->setMaterial(material);
    for (const SmartReference<SceneObject>& child : object->mChildren)
        applyMaterialToObject(child, material);
}

// While a swatch is dragged, the outline selects whatever lies at the drag coordinates, showing
// where a drop would land.
void MaterialWindow::onMaterialDragHover(Control*, void* userData)
{
    MaterialWindow* window = static_cast<MaterialWindow*>(userData);
    float x = 0.0f;
    float y = 0.0f;
    window->mPalette->getDragCoords(x, y);
    window->mEditor->mOutlineWindow->getOutline()->selectAt(x, y, false);
}

// The outline takes the drop when it is shown and holds the point: the row there is selected and
// onApplyMaterial gives the material to it and its descendant meshes. Otherwise only a mesh
// directly under the point in the viewport gets it, without its children.
void MaterialWindow::onMaterialDrop(Control*, void* userData)
{
    MaterialWindow* window = static_cast<MaterialWindow*>(userData);
    const SmartReference<MaterialResource> material = window->mPalette->getSelected();
    if (!material)
        return;
    float x = 0.0f;
    float y = 0.0f;
    window->mPalette->getDragCoords(x, y);
    Outline* outline = window->mEditor->mOutlineWindow->getOutline();
    // Copies are made local for the bounds test, while selectAt and getObjectUnder still receive
    // the original drag coordinates.
    float outlineX = x;
    float outlineY = y;
    outline->makeLocalSpace(outlineX, outlineY);
    // A hidden outline is skipped even when the point falls inside its bounds.
    if (!window->mEditor->mOutlineWindow->getHidden() && outline->getBounds().containsLocal(outlineX, outlineY)) {
        outline->selectAt(x, y, false);
        onApplyMaterial(nullptr, window);
        return;
    }
    Viewport* viewport = window->mEditor->mViewport;
    float viewX = x;
    float viewY = y;
    viewport->makeLocalSpace(viewX, viewY);
    if (!viewport->getBounds().containsLocal(viewX, viewY))
        return;
    // A drop on empty viewport space or on a non-mesh object changes nothing.
    const SmartReference<SceneObject> object = viewport->getObjectUnder(x, y);
    if (object && object->getType() == MeshSceneObject::sType)
        static_cast<MeshSceneObject*>(object.get())->setMaterial(material);
}

// Runs after the palette deletes a material; every mesh in the scene is checked, not only selected
// ones.
void MaterialWindow::onMaterialDelete(Control*, void* userData)
{
    MaterialWindow* window = static_cast<MaterialWindow*>(userData);
    std::vector<SmartReference<SceneObject>> meshes;
    window->mEditor->mScene->findObjectsByType(meshes, MeshSceneObject::sType);
    for (const SmartReference<SceneObject>& object : meshes) {
        MeshSceneObject* mesh = static_cast<MeshSceneObject*>(object.get());
        // A mesh with no material, or with one that findKey no longer resolves, gets a fresh
        // material created with neither name nor text.
        if (!mesh->getMaterial() || !Resource::findKey(mesh->getMaterial().get()))
            mesh->setMaterial(MaterialResource::create(nullptr, nullptr));
    }
}

} // namespace vesk
