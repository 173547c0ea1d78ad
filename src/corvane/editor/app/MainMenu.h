#pragma once

#include <cstdint>
#include <string>

#include "corvane/editor/app/EditorModule.h"
#include "corvane/gui/MenuBar.h"
#include "corvane/platform/core/PrintfFormat.h"

namespace vesk {

class Control;
class SceneObject;

// The editor's menu bar at the top of the left column: "File", "Edit",
// "View", "Scene", "Capture" and "Help". Every item runs one static handler
// (sender: the menu; user data: the main menu), by click or by its
// shortcut, which the bar runs. The bar fills the main menu; the editor
// sizes the main menu to the bar's height.
class MainMenu : public EditorModule
{
public:
    explicit MainMenu(Editor* editor);
    ~MainMenu() override;

    void setBounds(const GUIRect& bounds) override;

    // The save step of "Save Scene": the scene's own file, after the
    // question when the scene was read in part from it, else the save
    // panel. True only when the scene was written.
    bool save();
    // The save panel, then the write; true only when the scene was written.
    bool saveAs();
    // The unsaved-changes question before the scene is replaced (New, Open,
    // a dropped scene file): true to go on (No, or Yes and a successful
    // save).
    bool confirmReplace(const char* title);
    // "Quit": after the unsaved-changes question, the process ends at once.
    // False when the user cancelled (or the save the user asked for did not
    // happen), and the program goes on.
    bool quit();
    static void onFileNew(Control* sender, void* userData);
    static void onFileOpen(Control* sender, void* userData);
    static void onFileSave(Control* sender, void* userData);
    static void onFileSaveAs(Control* sender, void* userData);
    static void onFileRevert(Control* sender, void* userData);
    static void onFileImportMesh(Control* sender, void* userData);
    static void onFileQuit(Control* sender, void* userData);
    static void onUndo(Control* sender, void* userData);
    static void onRedo(Control* sender, void* userData);
    static void onPreferences(Control* sender, void* userData);
    static void onHideShowSelection(Control* sender, void* userData);
    static void onShowAll(Control* sender, void* userData);
    static void onFrameSelection(Control* sender, void* userData);
    static void onFrameScene(Control* sender, void* userData);
    static void onViewHideUI(Control* sender, void* userData);
    static void onViewHideGuides(Control* sender, void* userData);
    static void onViewHighlights(Control* sender, void* userData);
    static void onViewFullScreen(Control* sender, void* userData);
    static void onAddGroup(Control* sender, void* userData);
    static void onDuplicate(Control* sender, void* userData);
    static void onAddLight(Control* sender, void* userData);
    static void onAddCamera(Control* sender, void* userData);
    static void onBrowseSky(Control* sender, void* userData);
    static void onCaptureScreenShot(Control* sender, void* userData);
    static void onCaptureScreenShotAndOpen(Control* sender, void* userData);
    static void onCaptureScreenShotClipboard(Control* sender, void* userData);
    static void onCaptureTurntable(Control* sender, void* userData);
    static void onCaptureOptions(Control* sender, void* userData);
    static void onCaptureOpenFolder(Control* sender, void* userData);
    static void onHelpInfo(Control* sender, void* userData);
    static void onHelpTutorials(Control* sender, void* userData);
    static void onHelpSupport(Control* sender, void* userData);
    static void onHelpGUISkin(Control* sender, void* userData);
    static void onHelpGUIReload(Control* sender, void* userData);
    static void onHelpReloadShaders(Control* sender, void* userData);
    static void onHelpPerfWindow(Control* sender, void* userData);
    static void onHelpViewLog(Control* sender, void* userData);

    MenuBar* getMenuBar() const { return mMenuBar.get(); }

private:
    // The unsaved-changes question, asked about every change made so far:
    // true to go on (No, or Yes and a successful save).
    bool confirmDiscard(const char* text, const char* title);
    // An image capture under the busy cursor, with the editor's four flags.
    void capture(bool write, bool open, bool clipboard);
    // The help page at the address, else the README beside the program.
    static void openHelp(const char* url);
    // The format ("Light %i") with the smallest number from 1 that names
    // no object of the scene.
    std::string freeName(const char* format) const VESK_PRINTF_FORMAT(2, 0);
    // A new object appended to the root, selected alone, "Scene" tab shown.
    void addAndSelect(SceneObject* object);

    SmartReference<MenuBar> mMenuBar;
};

} // namespace vesk
