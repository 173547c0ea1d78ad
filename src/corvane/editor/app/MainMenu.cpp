/*
 * Builds the editor's menu bar from the sItems table and runs each item's action on the editor.
 * Every item is registered with this main menu as its user data; its static handler turns that
 * back into the menu through menuOf and reaches the editor through mEditor. The scene-file
 * handlers share one path: confirmReplace or quit goes through confirmDiscard, which takes the
 * pending snapshot, reads the editor's change count and may call save. save may ask about a file
 * the scene was read in part from, then writes or falls back to saveAs. The other handlers act on
 * the outline's selection, the viewport's current camera, the scene's objects, the capture code
 * and the help resources.
 */
#include "corvane/editor/app/MainMenu.h"

#include <memory>
#include <vector>

#include "corvane/editor/services/BusyCursor.h"
#include "corvane/editor/services/CaptureSizeBox.h"
#include "corvane/editor/services/EditorTurntable.h"
#include "corvane/editor/services/ReadInPartBox.h"
#include "corvane/editor/app/CaptureWindow.h"
#include "corvane/editor/app/Corvane.h"
#include "corvane/editor/app/Editor.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/editor/app/PerfWindow.h"
#include "corvane/editor/widgets/PreferencesWindow.h"
#include "corvane/editor/app/SkyBoxBrowser.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/editor/services/WebAddresses.h"
#include "corvane/editor/services/WriteFailureBox.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/Menu.h"
#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/FreeName.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/resource/CodeResource.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/platform/resource/ShaderResource.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/platform/services/ProcessExit.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/platform/shell/GraphicsWindow.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"

namespace vesk {

namespace {

// Modifier masks for the table's shortcuts; a KeyShortcut is built from the mask first, then the
// key.
constexpr uint16_t sCtrl = KeyShortcut::KEY_SHORTCUT_CTRL;
constexpr uint16_t sShiftCtrl = KeyShortcut::KEY_SHORTCUT_SHIFT | KeyShortcut::KEY_SHORTCUT_CTRL;
constexpr uint16_t sAlone = KeyShortcut::KEY_SHORTCUT_NONE;

// Row kinds the constructor reads in table order: a menu or submenu row changes where the rows
// after it go, and the other kinds add to that place.
enum ItemKind : uint32_t {
    ITEM_MENU,       // a new menu on the bar
    ITEM_SUBMENU,    // a submenu of the current menu; the items below go in it
    ITEM_PLAIN,      // an item of the current (sub)menu
    ITEM_CHECKABLE,  // toggles its mark, which starts off
    ITEM_CHECKED,    // toggles its mark, which starts on
    ITEM_MARKED,     // shows a mark that never changes
    ITEM_SEPARATOR,
};

// One table row: text is null for separators, handler is null for menus, submenus and separators,
// and key with mask makes the item's shortcut.
struct ItemSpec {
    ItemKind kind;
    const char* text;
    ControlCallback::Handler handler;
    uint32_t key;
    uint16_t mask;
};

// The bar's menus in order. The Space of "Show Interface" is shown only:
// mask 0 never fires, and the editor takes the key itself. "Cmd" is Ctrl.
const ItemSpec sItems[] = {
    {ITEM_MENU, "File", nullptr, 0, 0},
    {ITEM_PLAIN, "New Scene", MainMenu::onFileNew, Input::KEY_N, sCtrl},
    {ITEM_PLAIN, "Open Scene...", MainMenu::onFileOpen, Input::KEY_O, sCtrl},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "Save Scene", MainMenu::onFileSave, Input::KEY_S, sCtrl},
    {ITEM_PLAIN, "Save Scene As...", MainMenu::onFileSaveAs, Input::KEY_S, sShiftCtrl},
    {ITEM_PLAIN, "Revert...", MainMenu::onFileRevert, 0, 0},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "Import Mesh...", MainMenu::onFileImportMesh, Input::KEY_B, sCtrl},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "Quit", MainMenu::onFileQuit, Input::KEY_Q, sCtrl},
    {ITEM_MENU, "Edit", nullptr, 0, 0},
    {ITEM_PLAIN, "Undo", MainMenu::onUndo, Input::KEY_Z, sCtrl},
    {ITEM_PLAIN, "Redo", MainMenu::onRedo, Input::KEY_Z, sShiftCtrl},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "Preferences...", MainMenu::onPreferences, Input::KEY_COMMA, sCtrl},
    {ITEM_MENU, "View", nullptr, 0, 0},
    {ITEM_PLAIN, "Hide/Show Selection", MainMenu::onHideShowSelection, Input::KEY_H, sCtrl},
    {ITEM_PLAIN, "Show All", MainMenu::onShowAll, 0, 0},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "Frame Selection", MainMenu::onFrameSelection, Input::KEY_F, sCtrl},
    {ITEM_PLAIN, "Frame Scene", MainMenu::onFrameScene, Input::KEY_F, sShiftCtrl},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_MARKED, "Show Interface", MainMenu::onViewHideUI, Input::KEY_SPACE, 0},
    {ITEM_CHECKED, "Show Guides", MainMenu::onViewHideGuides, Input::KEY_U, sCtrl},
    {ITEM_CHECKED, "Selection Highlights", MainMenu::onViewHighlights, Input::KEY_U, sShiftCtrl},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_CHECKABLE, "Full Screen", MainMenu::onViewFullScreen, Input::KEY_RETURN, sCtrl},
    {ITEM_MENU, "Scene", nullptr, 0, 0},
    {ITEM_PLAIN, "Group Selection", MainMenu::onAddGroup, Input::KEY_G, sCtrl},
    {ITEM_PLAIN, "Duplicate Selection", MainMenu::onDuplicate, Input::KEY_D, sCtrl},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "New Light", MainMenu::onAddLight, Input::KEY_L, sCtrl},
    {ITEM_PLAIN, "New Camera", MainMenu::onAddCamera, Input::KEY_K, sCtrl},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "Sky Browser...", MainMenu::onBrowseSky, Input::KEY_J, sCtrl},
    {ITEM_MENU, "Capture", nullptr, 0, 0},
    {ITEM_PLAIN, "Image", MainMenu::onCaptureScreenShot, Input::KEY_F11, sAlone},
    {ITEM_PLAIN, "Image & Open", MainMenu::onCaptureScreenShotAndOpen, Input::KEY_F10, sAlone},
    {ITEM_PLAIN, "Image to Clipboard", MainMenu::onCaptureScreenShotClipboard, Input::KEY_F9, sAlone},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "Turntable", MainMenu::onCaptureTurntable, Input::KEY_F5, sAlone},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "Settings...", MainMenu::onCaptureOptions, Input::KEY_P, sCtrl},
    {ITEM_PLAIN, "Show Output Folder", MainMenu::onCaptureOpenFolder, 0, 0},
    {ITEM_MENU, "Help", nullptr, 0, 0},
    {ITEM_PLAIN, "About", MainMenu::onHelpInfo, 0, 0},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "Tutorials", MainMenu::onHelpTutorials, 0, 0},
    {ITEM_PLAIN, "Support", MainMenu::onHelpSupport, 0, 0},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_SUBMENU, "Dev", nullptr, 0, 0},
    {ITEM_PLAIN, "GUI Skin...", MainMenu::onHelpGUISkin, 0, 0},
    {ITEM_PLAIN, "Reload GUI", MainMenu::onHelpGUIReload, 0, 0},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "Reload Shaders", MainMenu::onHelpReloadShaders, Input::KEY_R, sCtrl},
    {ITEM_PLAIN, "Performance...", MainMenu::onHelpPerfWindow, Input::KEY_P, sShiftCtrl},
    {ITEM_SEPARATOR, nullptr, nullptr, 0, 0},
    {ITEM_PLAIN, "View Log", MainMenu::onHelpViewLog, 0, 0},
};

// The user data every item carries is the main menu that added it, so this cast holds only for
// callbacks registered by the constructor.
MainMenu& menuOf(void* userData)
{
    return *static_cast<MainMenu*>(userData);
}

} // namespace

// menu is the bar menu being filled and current is where items go. A submenu row adds to menu, not
// current, so submenus never nest, and every row after it goes into the submenu until the next
// menu row; "Dev" therefore takes every item to the end of the table. The table must begin with a
// menu row, or current is still null when the first item is added.
MainMenu::MainMenu(Editor* editor) : EditorModule(editor), mMenuBar(new MenuBar())
{
    SmartReference<Menu> menu;
    SmartReference<Menu> current;
    for (const ItemSpec& spec : sItems) {
        switch (spec.kind) {
        case ITEM_MENU:
            // A new bar menu also ends any submenu opened in the menu before it.
            menu = current = mMenuBar->addMenu(spec.text);
            break;
        case ITEM_SUBMENU:
            current = menu->addSubmenu(spec.text);
            break;
        case ITEM_SEPARATOR:
            current->addSeparator();
            break;
        default: {
            const KeyShortcut shortcut{spec.mask, spec.key};
            const bool checkable = spec.kind == ITEM_CHECKABLE || spec.kind == ITEM_CHECKED;
            // The handler is bound to this main menu, which is what menuOf later casts back.
            const int index = current->addItem(spec.text, {spec.handler, this}, shortcut, checkable);
            // A marked item is added as not checkable, so the mark set here stays when the item is
            // chosen; a checked one starts marked and toggles.
            if (spec.kind == ITEM_CHECKED || spec.kind == ITEM_MARKED)
                current->checkItem(index);
        }
        }
    }
    // The bar is a child of this control; once it has sized itself, the main menu takes the bar's
    // width and height, and setBounds then lays the bar over the same area.
    add(mMenuBar.get());
    mMenuBar->autoSize();
    setBounds(GUIRect(0.0f, 0.0f, mMenuBar->getBounds().getWidth(), mMenuBar->getBounds().getHeight()));
}

MainMenu::~MainMenu() = default;

// The bar always fills the main menu from its local origin, whatever size the editor gives.
void MainMenu::setBounds(const GUIRect& bounds)
{
    Control::setBounds(bounds);
    mMenuBar->setBounds(GUIRect(0.0f, 0.0f, bounds.getWidth(), bounds.getHeight()));
}

// Returns true only when some file was written. A scene with no path goes straight to the save
// panel.
bool MainMenu::save()
{
    const std::string path = mEditor->mScene->mPath;
    if (path.empty())
        return saveAs();
    // The file still holds what the scene lacks: replaced only when the
    // user says so.
    if (mEditor->readInPartFrom(path)) {
        // Replace writes over the file and loses the parts the scene lacks; Other Name goes to the
        // save panel; Cancel writes nothing.
        switch (ReadInPartBox::askBeforeReplacing(path)) {
        case ReadInPartBox::CHOICE_OTHER_NAME:
            return saveAs();
        case ReadInPartBox::CHOICE_CANCEL:
            return false;
        case ReadInPartBox::CHOICE_REPLACE:
            break;
        }
    }
    // A write that fails has already told the user why; the save panel then offers another file,
    // and only that write's result is returned.
    return mEditor->writeScene(path.c_str()) || saveAs();
}

// A panel the user cancels returns false without a log line; a write that fails logs the path
// beside the message writeScene gives.
bool MainMenu::saveAs()
{
    std::string path;
    if (!FileSystem::fileSave(path, FileType::TypeList(FileType::TYPE_CVSCENE), nullptr))
        return false;
    if (mEditor->writeScene(path.c_str()))
        return true;
    Log::error("cannot write to scene file '%s'", path.c_str());
    return false;
}

// The pending snapshot is taken first, so a change whose gesture ended this frame is counted. A
// count below 2 means the scene on screen is the file's: 0 after a new scene or a load, 1 once the
// first snapshot or a save matches it. Example: a scene loaded (0), its first snapshot (1), then a
// move (2) makes this ask.
bool MainMenu::confirmDiscard(const char* text, const char* title)
{
    mEditor->takePendingSnapshot();
    if (mEditor->mChangeCount < 2)
        return true;
    switch (WindowSystem::dialogBox(WindowSystem::DIALOG_YES_NO_CANCEL, text, title)) {
    // No discards the changes and goes on.
    case WindowSystem::DIALOG_RESULT_NEGATIVE:
        return true;
    // Yes goes on only when the save wrote the scene; a cancelled save panel stops the replace.
    case WindowSystem::DIALOG_RESULT_AFFIRMATIVE:
        return save();
    // Cancel, or any other result of the box, keeps the scene.
    default:
        return false;
    }
}

bool MainMenu::confirmReplace(const char* title)
{
    return confirmDiscard("This scene has unsaved changes. Do you wish to save before continuing?", title);
}

bool MainMenu::quit()
{
    // Nothing ends when the question is cancelled or the save asked for is not written.
    if (!confirmDiscard("This scene has unsaved changes. Do you wish to save before quitting?", "Quit"))
        return false;
    ProcessExit::exit(0);
    return true;
}

void MainMenu::onFileNew(Control*, void* userData)
{
    MainMenu& menu = menuOf(userData);
    if (menu.confirmReplace("New Scene"))
        menu.mEditor->newScene();
}

// The question comes before the open panel, so a user who saved and then cancels the panel keeps
// the saved scene on screen.
void MainMenu::onFileOpen(Control*, void* userData)
{
    MainMenu& menu = menuOf(userData);
    if (!menu.confirmReplace("Open Scene"))
        return;
    std::vector<std::string> paths;
    // Only the first path chosen is loaded.
    if (FileSystem::fileOpen(paths, FileType::TypeList(FileType::TYPE_CVSCENE), false) && !paths.empty())
        menu.mEditor->loadScene(paths.front().c_str());
}

void MainMenu::onFileSave(Control*, void* userData)
{
    menuOf(userData).save();
}

void MainMenu::onFileSaveAs(Control*, void* userData)
{
    menuOf(userData).saveAs();
}

// Asks every time, also with no unsaved changes, and reloads the scene's own file through
// loadScene.
void MainMenu::onFileRevert(Control*, void* userData)
{
    Editor& editor = *menuOf(userData).mEditor;
    if (WindowSystem::dialogBox(WindowSystem::DIALOG_YES_NO,
                                "Would you like to revert the scene to the last save? Any unsaved changes will be lost.",
                                "Revert Scene") != WindowSystem::DIALOG_RESULT_AFFIRMATIVE)
        return;
    const std::string path = editor.mScene->mPath;
    // A load that fails leaves the open scene as it was, so the logged path is still the one
    // tried.
    if (!editor.loadScene(path.c_str()))
        Log::error("could not revert to file \"%s\"", editor.mScene->mPath.c_str());
}

// Each chosen model is imported in turn; a failing one does not stop the rest, and each success
// shows tab 0.
void MainMenu::onFileImportMesh(Control*, void* userData)
{
    Editor& editor = *menuOf(userData).mEditor;
    std::vector<std::string> paths;
    if (!FileSystem::fileOpen(paths, FileType::MODEL_ALL, true))
        return;
    for (const std::string& path : paths) {
        if (editor.importModel(path.c_str()))
            editor.selectTab(0);
    }
}

void MainMenu::onFileQuit(Control*, void* userData)
{
    menuOf(userData).quit();
}

void MainMenu::onUndo(Control*, void* userData)
{
    menuOf(userData).mEditor->historyRevert(-1);
}

void MainMenu::onRedo(Control*, void* userData)
{
    menuOf(userData).mEditor->historyRevert(1);
}

void MainMenu::onPreferences(Control*, void* userData)
{
    menuOf(userData).mEditor->mPreferencesWindow->show();
}

// Hides every selected object when any of them is shown, and shows them all only when all are
// hidden. Example: two hidden objects and one shown one are all hidden. An empty selection does
// nothing.
void MainMenu::onHideShowSelection(Control*, void* userData)
{
    const std::vector<SmartReference<SceneObject>> selection =
        menuOf(userData).mEditor->mOutlineWindow->getOutline()->getSelection();
    bool hide = false;
    for (const SmartReference<SceneObject>& object : selection)
        hide = hide || !(object->mFlags & SceneObject::FLAG_HIDDEN);
    for (const SmartReference<SceneObject>& object : selection)
        object->setHidden(hide, true);
}

void MainMenu::onShowAll(Control*, void* userData)
{
    menuOf(userData).mEditor->mScene->forAllObjects([](SceneObject* object) {
        if (object->mFlags & SceneObject::FLAG_HIDDEN)
            object->setHidden(false, true);
    });
}

// Nothing happens without a current camera, or when the only object selected is that camera.
void MainMenu::onFrameSelection(Control*, void* userData)
{
    Editor& editor = *menuOf(userData).mEditor;
    CameraSceneObject* camera = editor.mViewport->getCurrentCamera();
    const std::vector<SmartReference<SceneObject>>& selection = editor.mOutlineWindow->getOutline()->getSelection();
    if (!camera || (selection.size() == 1 && selection.front().get() == camera))
        return;
    // Each selected object grows the bounds through getBoundsDeep; an empty selection leaves them
    // as AxisBounds::empty() made them.
    AxisBounds bounds = AxisBounds::empty();
    for (const SmartReference<SceneObject>& object : selection)
        object->getBoundsDeep(bounds, true);
    // The camera is framed once any axis has its max at or above its min; bounds that no axis
    // passes leave the camera as it was.
    for (int axis = 0; axis < 3; ++axis) {
        if (bounds.max[axis] >= bounds.min[axis]) {
            camera->frameBounds(bounds);
            return;
        }
    }
}

// The scene's content bounds are framed whatever they hold.
void MainMenu::onFrameScene(Control*, void* userData)
{
    Editor& editor = *menuOf(userData).mEditor;
    CameraSceneObject* camera = editor.mViewport->getCurrentCamera();
    if (!camera)
        return;
    AxisBounds bounds;
    editor.mScene->findContentBounds(bounds);
    camera->frameBounds(bounds);
}

void MainMenu::onViewHideUI(Control*, void* userData)
{
    menuOf(userData).mEditor->toggleUI();
}

void MainMenu::onViewHideGuides(Control*, void* userData)
{
    menuOf(userData).mEditor->mViewport->toggleGuidesDisplay();
}

void MainMenu::onViewHighlights(Control*, void* userData)
{
    menuOf(userData).mEditor->mViewport->toggleSelectionHighlights();
}

void MainMenu::onViewFullScreen(Control*, void* userData)
{
    menuOf(userData).mEditor->toggleFullScreen();
}

// Moves the selection into a new group named "Group". The group is selected alone and tab 0 is
// shown.
void MainMenu::onAddGroup(Control*, void* userData)
{
    Editor& editor = *menuOf(userData).mEditor;
    const std::vector<SmartReference<SceneObject>> selection = editor.mOutlineWindow->getOutline()->getSelection();
    const SmartReference<SceneObject> group = new GroupSceneObject(editor.mScene.get());
    group->mName = "Group";
    SceneObject* target = editor.mScene->mRoot.get();
    const auto selected = [&selection](const SceneObject* object) {
        for (const SmartReference<SceneObject>& held : selection) {
            if (held.get() == object)
                return true;
        }
        return false;
    };
    // Built-in objects and an object with no parent stay where they are; an empty selection still
    // adds an empty group under the root.
    for (const SmartReference<SceneObject>& object : selection) {
        if ((object->mFlags & SceneObject::FLAG_BUILTIN) || !object->mParent)
            continue;
        // An object under another selected object is skipped: it moves into the group with that
        // ancestor.
        bool underSelected = false;
        for (const SceneObject* up = object->mParent; up && !underSelected; up = up->mParent)
            underSelected = selected(up);
        if (underSelected)
            continue;
        // The group goes under the parent the last moved object had before the move. Example: A
        // under the root and B under group G selected: the new group holds A and B and sits under
        // G.
        target = object->mParent;
        group->addChild(object.get());
    }
    target->addChild(group.get());
    editor.mOutlineWindow->getOutline()->select(group.get(), false, false);
    editor.selectTab(0);
}

void MainMenu::onDuplicate(Control*, void* userData)
{
    menuOf(userData).mEditor->duplicateSelection();
}

// The first number from 1 whose formatted name no object of the scene has. Example: with "Light 1"
// and "Light 2" present, "Light %i" gives "Light 3".
std::string MainMenu::freeName(const char* format) const
{
    const Scene& scene = *mEditor->mScene;
    return FreeName::first(
        1, [format](uint32_t i) { return StringFormat::text(format, int(i)); },
        [&scene](const std::string& name) { return scene.findObjectByName(name) != nullptr; });
}

void MainMenu::addAndSelect(SceneObject* object)
{
    mEditor->mScene->addObject(object);
    mEditor->mOutlineWindow->getOutline()->select(object, false, false);
    mEditor->selectTab(0);
}

void MainMenu::onAddLight(Control*, void* userData)
{
    MainMenu& menu = menuOf(userData);
    const SmartReference<SceneObject> light = new LightSceneObject(menu.mEditor->mScene.get());
    light->mName = menu.freeName("Light %i");
    menu.addAndSelect(light.get());
}

// The new camera becomes the viewport's current camera and is selected alone.
void MainMenu::onAddCamera(Control*, void* userData)
{
    MainMenu& menu = menuOf(userData);
    Editor& editor = *menu.mEditor;
    const SmartReference<CameraSceneObject> camera = new CameraSceneObject(editor.mScene.get());
    camera->mName = menu.freeName("Camera %i");
    editor.mScene->addObject(camera.get());
    // With a current camera, the new one takes its field of view, world transform and orbit
    // radius, so it starts on the view shown; without one it keeps its own values.
    if (const CameraSceneObject* current = editor.mViewport->getCurrentCamera()) {
        camera->mView.mFieldOfView = current->mView.mFieldOfView;
        camera->setWorldTransform(current->getWorldTransform());
        camera->setOrbitRadius(current->getOrbitRadius());
    }
    editor.mViewport->setCurrentCamera(camera.get());
    editor.mOutlineWindow->getOutline()->select(camera.get(), false, false);
    editor.selectTab(0);
}

void MainMenu::onBrowseSky(Control*, void* userData)
{
    menuOf(userData).mEditor->mSkyBoxBrowser->setHidden(false);
}

// Never opens the folder; with no memoryRanOut given, captureImage tells the user in a box when
// memory ran out.
void MainMenu::capture(bool write, bool open, bool clipboard)
{
    const BusyCursor busy;
    mEditor->captureImage(write, open, clipboard, false);
}

void MainMenu::onCaptureScreenShot(Control*, void* userData)
{
    menuOf(userData).capture(true, false, false);
}

void MainMenu::onCaptureScreenShotAndOpen(Control*, void* userData)
{
    menuOf(userData).capture(true, true, false);
}

void MainMenu::onCaptureScreenShotClipboard(Control*, void* userData)
{
    menuOf(userData).capture(false, false, true);
}

// Needs the scene's document and sky, a size the capture box allows, and a capture folder; any one
// missing stops before the turntable runs.
void MainMenu::onCaptureTurntable(Control*, void* userData)
{
    Editor& editor = *menuOf(userData).mEditor;
    // A size no frame can have is refused before the folder is made.
    if (!editor.mScene->mDocument || !editor.mScene->mSky || !CaptureSizeBox::allows(*editor.mScene->mDocument) ||
        !editor.hasCaptureFolder())
        return;
    const BusyCursor busy;
    // Each frame is captured through captureImage without writing, opening or the clipboard;
    // memoryRanOut is passed, so a frame short of memory shows no box of its own.
    EditorTurntable::run(*editor.mScene, editor.mPreferences.outputDirectory, editor.mTurntableID, editor.mWindow,
                         [&editor](bool& memoryRanOut) {
                             return editor.captureImage(false, false, false, false, &memoryRanOut);
                         });
}

void MainMenu::onCaptureOptions(Control*, void* userData)
{
    menuOf(userData).mEditor->mCaptureWindow->show();
}

void MainMenu::onCaptureOpenFolder(Control*, void* userData)
{
    const BusyCursor busy;
    FileSystem::launchFile(menuOf(userData).mEditor->mPreferences.outputDirectory.c_str());
}

void MainMenu::onHelpInfo(Control*, void* userData)
{
    menuOf(userData).mEditor->showAboutWindow();
}

// A null or empty address opens the README instead of a web page.
void MainMenu::openHelp(const char* url)
{
    if (url && url[0]) {
        FileSystem::launchURL(url);
        return;
    }
    // The README lies beside the data, which the working folder holds: the
    // build copies it there, and an install puts it in share/corvane.
    FileSystem::launchFile((std::string(FileSystem::getAppDirectory()) + "/README.md").c_str());
}

void MainMenu::onHelpTutorials(Control*, void*)
{
    openHelp(WebAddresses::getTutorialsURL());
}

void MainMenu::onHelpSupport(Control*, void*)
{
    openHelp(WebAddresses::getSupportURL());
}

// A folder panel the user cancels leaves the skin as it was.
void MainMenu::onHelpGUISkin(Control*, void*)
{
    std::string folder;
    if (!FileSystem::folderOpen(folder, "Select a folder containing a GUI skin"))
        return;
    const BusyCursor busy;
    Log::info("re-skinning GUI to %s...", folder.c_str());
    GUIDraw::setTexturePath(folder.c_str(), true);
    Log::info("re-skin complete");
}

void MainMenu::onHelpGUIReload(Control*, void*)
{
    const BusyCursor busy;
    // Passes no folder, with the same second argument as the re-skin.
    GUIDraw::setTexturePath(nullptr, true);
}

void MainMenu::onHelpReloadShaders(Control*, void*)
{
    const BusyCursor busy;
    Log::info("reloading shaders...");
    // Cleared first, so the shader reload that follows cannot take its code from that cache.
    Resource::clearCache(CodeResource::sType);
    Resource::reloadAll(ShaderResource::sType);
    Log::info("shader reload complete");
}

void MainMenu::onHelpPerfWindow(Control*, void* userData)
{
    PerfWindow* window = menuOf(userData).mEditor->mPerfWindow;
    // Each choice flips the performance window between hidden and shown.
    window->setHidden(!window->getHidden());
}

void MainMenu::onHelpViewLog(Control*, void*)
{
    std::string folder;
    // The log is opened only when the user folder for the application is found; otherwise nothing
    // happens.
    if (FileSystem::getUserDirectory(folder, Corvane::sFolderName))
        FileSystem::launchFile((folder + "/log.txt").c_str());
}

} // namespace vesk
