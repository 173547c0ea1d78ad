#pragma once

#include <cstdint>
#include <string>

#include "corvane/editor/services/Preferences.h"
#include "corvane/gui/Control.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"
#include "corvane/scene/objects/RefusedBuffers.h"

namespace vesk {

class AboutWindow;
class AnimationWindow;
class CaptureWindow;
class GraphicsWindow;
class History;
class MainMenu;
class MaterialWindow;
class OutlineWindow;
class PerfWindow;
class PostRender;
class PreferencesWindow;
class RenderWindow;
class Scene;
class SceneRender;
class SceneObject;
class SkyBoxBrowser;
class MemoryWriteStream;
class Stream;
class TabSelector;
class UpdateWindow;
class Viewport;

// The root control of the GUI: owns the edited scene, the viewport's
// renderers, the undo history and the preferences, lays out every panel and
// window of the editor in the window, takes the keys and dropped files no
// other control takes, and carries the scene-file workflow (new, open, save,
// import, duplicate, capture) with the count of unsaved changes.
//
// The panels are children and the child list owns them; the plain pointers
// below point into it. The count is 0 after a new scene or a load, 1 once
// the scene on screen is the file's (the first snapshot after new or load,
// a save, an undo or redo onto the state the file holds), 2 or more after
// changes, also those whose undo step could not be stored.
class Editor : public Control
{
public:
    // Both side columns, in points.
    static constexpr float sColumnWidth = 300.0f;

    explicit Editor(GraphicsWindow& window);
    ~Editor() override;

    void setBounds(const GUIRect& bounds) override;
    void animateSelf() override;
    bool focusedInputKey(Input::Key key, const Input& input) override;
    bool dropFile(const char* path, float x, float y) override;

    void newScene();
    // A scene that does not open changes nothing; one that does not read
    // tells the user and leaves the open scene, its history, path and title
    // as they were.
    bool loadScene(const char* path);
    // A save that fails keeps the old file, the scene's path, the title and
    // the count, and tells the user which file and why.
    bool writeScene(const char* path);
    // Whether the scene on screen was read in part from the file at the
    // path (a part of it left out, which the open told) and has not been
    // saved since: saving over that file asks first. Undo and redo keep it.
    bool readInPartFrom(const std::string& path) const;
    // A model that does not import (it does not read, memory runs out, it
    // holds nothing to draw) leaves the scene as it was and tells the user
    // which file, its format and why.
    bool importModel(const char* path);
    void notifySceneChanged();
    // After each input record's dispatch: notes whether a gesture or key
    // press ended, and whether the wheel turned.
    void noteGestures(const Input& input);
    // Once per frame, after the frame's last record: a snapshot when a
    // gesture or key press ended during the frame and no button is held. The
    // gestures that end within one frame share its snapshot: one whole-scene
    // write a frame at most, however many records a slow frame reads.
    void historyCheck(const Input& input);
    // Once per frame, before it is drawn: a scene opened whose view could
    // not be drawn for memory is told once, in a box that says what to try.
    // The scene stays open; the view is drawn once there is room.
    void drawnCheck();
    // Takes a change not yet in the history as a snapshot now, so the count
    // is not stale where it is read (a question about unsaved changes, undo
    // and redo).
    void takePendingSnapshot();
    // Undo (-1) or redo (+1). A step that does not read (memory runs out,
    // for the objects or their buffers) leaves the scene on screen as it
    // was, drawn, and the history where it was, with a box when memory ran
    // out.
    void historyRevert(int steps);
    // A memory that runs out leaves the scene as it was, with a box.
    void duplicateSelection();
    // The object's copy, placed after it; null when its record does not
    // read back, or memory runs out, which memoryRanOut then says.
    SmartReference<SceneObject> copyObject(const SmartReference<SceneObject>& object, bool& memoryRanOut);
    // Whether the preferences name a folder for captures; logs the refusal
    // when they do not.
    bool hasCaptureFolder() const;
    // Null when the capture failed or was refused; a capture that cannot be
    // written tells the user which file and why. One that memory could not
    // carry says so in a box, unless memoryRanOut is given: then it says
    // whether memory ran out, and the caller tells the user once it is done
    // (a turntable, after its progress window).
    SmartReference<Image> captureImage(bool write, bool open, bool clipboard, bool openFolder,
                                       bool* memoryRanOut = nullptr);
    void toggleUI();
    void toggleFullScreen();
    void selectTab(int index);
    void reloadUserTextures();
    // The window title: the application's, then "  |  " and the text when
    // there is one.
    void setSubtitle(const char* text);
    // Creates the update window while the preference asks for the check
    // and none exists; the editor asks once, on its first frame. Without an
    // update host in the build it logs so and does nothing.
    void checkForUpdates();
    // Creates the about window on first use, shows it and centres it.
    void showAboutWindow();

    static void onSelectEditorTab(Control* sender, void* userData);

    GraphicsWindow& mWindow;
    SmartReference<Scene> mScene;
    SmartReference<SceneRender> mSceneRender;
    SmartReference<PostRender> mPostRender;
    SmartReference<History> mHistory;
    Viewport* mViewport = nullptr;
    MainMenu* mMainMenu = nullptr;
    OutlineWindow* mOutlineWindow = nullptr;
    MaterialWindow* mMaterialWindow = nullptr;
    RenderWindow* mRenderWindow = nullptr;
    AnimationWindow* mAnimationWindow = nullptr;
    TabSelector* mTabSelector = nullptr;
    SmartReference<Control> mTabPanels[3];
    PreferencesWindow* mPreferencesWindow = nullptr;
    CaptureWindow* mCaptureWindow = nullptr;
    PerfWindow* mPerfWindow = nullptr;
    UpdateWindow* mUpdateWindow = nullptr;
    SkyBoxBrowser* mSkyBoxBrowser = nullptr;
    AboutWindow* mAboutWindow = nullptr;
    Preferences mPreferences;
    bool mUIHidden = false;
    bool mFullScreen = false;
    bool mUpdateCheckAsked = false;
    // Whether the last frame had wheel input: a zoom still going on.
    bool mWheelTurning = false;
    // What the records read in this frame so far ended and turned.
    bool mGestureEnded = false;
    bool mWheelTurned = false;
    int32_t mChangeCount = 0;
    // The first state after a new scene or a load could not be stored: the
    // scene is still the file's, and the next snapshot waits for a gesture
    // to end, as any other does.
    bool mFirstStateRefused = false;
    // The scene opened has not been drawn yet: its first view, when short
    // of memory, is told.
    bool mOpenedUndrawn = false;
    // Where the search for the next free screenshot and turntable numbers
    // starts.
    uint32_t mShotID = 0;
    uint32_t mTurntableID = 0;

private:
    // The file the scene was read in part from; empty for a new scene, one
    // read whole, and once the scene is saved anywhere.
    std::string mReadInPartFrom;

    // The capture into the next free numbered file of the output folder,
    // then the file or the folder opened when asked; a capture that cannot
    // be written tells the user which file and why, and leaves no file.
    void writeCapture(const SmartReference<Image>& image, int format, bool transparency, bool open, bool openFolder);
    // Before the scene's objects are replaced: no widget may stay bound to
    // a member of an object that goes.
    void releaseBoundWidgets();
    // Reads a scene file's bytes over the current scene, under the rule for
    // buffers refused for memory; false leaves the scene cleared, and
    // memoryRanOut (when given) says whether memory ran out.
    bool readScene(Stream& stream, RefusedBuffers::Rule rule, bool* memoryRanOut = nullptr);
    template <typename Panel>
    Panel* addPanel(Panel* panel);
};

} // namespace vesk
