#include "corvane/editor/app/Editor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "corvane/editor/widgets/AboutWindow.h"
#include "corvane/editor/app/AnimationWindow.h"
#include "corvane/editor/services/BusyCursor.h"
#include "corvane/editor/app/CaptureWindow.h"
#include "corvane/editor/services/CaptureMemoryBox.h"
#include "corvane/editor/services/CaptureSizeBox.h"
#include "corvane/editor/services/EditorCapture.h"
#include "corvane/editor/services/OpenFailureBox.h"
#include "corvane/editor/services/ReadInPartBox.h"
#include "corvane/editor/services/SceneFile.h"
#include "corvane/editor/history/History.h"
#include "corvane/editor/app/MainMenu.h"
#include "corvane/editor/app/MaterialWindow.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/editor/app/PerfWindow.h"
#include "corvane/editor/widgets/PreferencesWindow.h"
#include "corvane/editor/app/RenderWindow.h"
#include "corvane/editor/app/SceneAtRest.h"
#include "corvane/editor/app/SkyBoxBrowser.h"
#include "corvane/editor/widgets/UpdateWindow.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/editor/services/ImportFailureBox.h"
#include "corvane/editor/services/WriteFailureBox.h"
#include "corvane/editor/services/WebAddresses.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/TabSelector.h"
#include "corvane/gui/TextBox.h"
#include "corvane/gui/TextureBox.h"
#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/FreeName.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/platform/resource/TextureResource.h"
#include "corvane/platform/services/FileFailureBox.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/platform/shell/GraphicsWindow.h"
#include "corvane/render/Oculus.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SceneContents.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"

namespace vesk {

namespace {

constexpr const char* sTitle = "Veskarin Corvane " CORVANE_VERSION;
const char* const sEditorTabNames[] = {"Scene", "Render", "Animation"};
constexpr float sPerfWindowX = 304.0f;
constexpr float sPerfWindowY = 4.0f;
// The window leaving the headset's screen.
constexpr int sWindowedWidth = 1280;
constexpr int sWindowedHeight = 800;
// Duplicates are written to memory: a small start, large steps for meshes.
constexpr int64_t sDuplicateCapacity = 65536;
constexpr int64_t sDuplicateGrowth = 8388608;
// The "Scene Read Error" box's text: for a file that does not read, and for
// one that memory ran out for.
constexpr const char* sUnreadableScene =
    "This scene file could not be read. Check to make sure this is a valid Veskarin Corvane scene file.";
constexpr const char* sSceneTooLarge =
    "This scene file could not be read: there is not enough memory. The open scene stays as it was.";

// The box for a step that memory ran out for, and its texts.
constexpr const char* sNoMemoryTitle = "Not Enough Memory";
constexpr const char* sNoMemoryForCopy =
    "The selection could not be duplicated: there is not enough memory. The scene stays as it was.";
constexpr const char* sNoMemoryForStep =
    "This step of the undo history could not be read: there is not enough memory. The scene stays as it was.";
constexpr const char* sNoMemoryToDraw =
    "The scene is open, but there is not enough memory to draw it: the view stays black until there is room. "
    "Everything else works, saving included. Try a scene with fewer objects, or give the program more memory "
    "(raise the address-space limit, ulimit -v).";

void setNoUIDFlags(const Scene& scene, bool set)
{
    scene.forAllObjects([set](SceneObject* object) {
        if (set)
            object->mFlags |= SceneObject::FLAG_NO_UID;
        else
            object->mFlags &= ~uint32_t(SceneObject::FLAG_NO_UID);
    });
}

// While it lives, every object of the scene is written without its id and
// built-in flag; the flags come back however the write ends.
class NoUIDWrite
{
public:
    explicit NoUIDWrite(const Scene& scene) : mScene(scene) { setNoUIDFlags(mScene, true); }
    ~NoUIDWrite() { setNoUIDFlags(mScene, false); }
    NoUIDWrite(const NoUIDWrite&) = delete;
    NoUIDWrite& operator=(const NoUIDWrite&) = delete;

private:
    const Scene& mScene;
};

bool duplicable(const SceneObject& object)
{
    const uint32_t type = object.getType();
    return object.mParent && type != DocumentSceneObject::sType && type != SkyBoxSceneObject::sType;
}

// The sky object's "Presets..." shows the browser.
Window* browseSkyPresets()
{
    return SkyBoxBrowser::getInstance();
}

unsigned childIndex(const SceneObject& parent, const SceneObject* child)
{
    const auto found = std::find_if(parent.mChildren.begin(), parent.mChildren.end(),
                                    [child](const SmartReference<SceneObject>& held) { return held.get() == child; });
    return static_cast<unsigned>(found - parent.mChildren.begin());
}

} // namespace

template <typename Panel>
Panel* Editor::addPanel(Panel* panel)
{
    add(panel);
    return panel;
}

Editor::Editor(GraphicsWindow& window) : mWindow(window)
{
    setSubtitle(nullptr);
    // The record is read before anything else of the editor looks at it.
    SmartReference<PreferencesWindow> preferencesWindow = new PreferencesWindow(mPreferences);
    mScene = new Scene();
    mSceneRender = new SceneRender(false);
    mPostRender = new PostRender();
    mHistory = new History(mScene.get());

    mViewport = addPanel(new Viewport(this));
    mTabSelector = addPanel(new TabSelector());
    for (const char* name : sEditorTabNames)
        mTabSelector->addTab(name);
    mTabSelector->autoSize();
    mTabSelector->mCallback = {onSelectEditorTab, this};
    mOutlineWindow = addPanel(new OutlineWindow(this));
    mRenderWindow = addPanel(new RenderWindow(this));
    mAnimationWindow = addPanel(new AnimationWindow(this));
    mTabPanels[0] = mOutlineWindow;
    mTabPanels[1] = mRenderWindow;
    mTabPanels[2] = mAnimationWindow;
    mMaterialWindow = addPanel(new MaterialWindow(this));
    mMainMenu = addPanel(new MainMenu(this));

    mViewport->add(ColorPicker::allocPickerWindow());
    mViewport->add(TextureBox::allocPreviewWindow());
    mViewport->add(TextureBox::allocOptionsWindow());

    SmartReference<SkyBoxBrowser> skyBoxBrowser = SkyBoxBrowser::allocInstance(this);
    mSkyBoxBrowser = addPanel(skyBoxBrowser.get());
    mSkyBoxBrowser->setHidden(true);
    SkyBoxSceneObject::setBrowsePresetsHook(browseSkyPresets);
    mPreferencesWindow = addPanel(preferencesWindow.get());
    mCaptureWindow = addPanel(new CaptureWindow(this));
    mCaptureWindow->setHidden(true);
    mPerfWindow = addPanel(new PerfWindow(this));
    mPerfWindow->getBounds().shiftTo(sPerfWindowX, sPerfWindowY);
    mPerfWindow->setBounds(mPerfWindow->getBounds());

    newScene();
    onSelectEditorTab(mTabSelector, this);
}

Editor::~Editor()
{
    ColorPicker::freePickerWindow();
    SkyBoxSceneObject::setBrowsePresetsHook(nullptr);
    SkyBoxBrowser::freeInstance();
    // Panels may hold scene objects, whose destructors reach the scene:
    // they go first (the tab panels with the members before the scene).
    clear();
}

void Editor::setBounds(const GUIRect& bounds)
{
    Control::setBounds(bounds);
    const float width = bounds.getWidth();
    const float height = bounds.getHeight();
    const float left = mUIHidden ? -sColumnWidth : 0.0f;
    const float right = mUIHidden ? width : width - sColumnWidth;

    float menuWidth = 0.0f;
    float menuHeight = 0.0f;
    bool stretchWidth = false;
    bool stretchHeight = false;
    mMainMenu->getDesiredSize(menuWidth, menuHeight, stretchWidth, stretchHeight);
    mMainMenu->setBounds(GUIRect(left, height - menuHeight, left + sColumnWidth, height));
    const float tabHeight = mTabSelector->getBounds().getHeight();
    const float panelTop = height - menuHeight - tabHeight;
    mTabSelector->setBounds(GUIRect(left, panelTop, left + sColumnWidth, height - menuHeight));
    for (const SmartReference<Control>& panel : mTabPanels)
        panel->setBounds(GUIRect(left, 0.0f, left + sColumnWidth, panelTop));
    mMaterialWindow->setBounds(GUIRect(right, 0.0f, right + sColumnWidth, height));
    mViewport->setBounds(GUIRect(left + sColumnWidth, 0.0f, right, height));
    if (mUpdateWindow) {
        GUIRect update = mUpdateWindow->getBounds();
        update.shiftTo((width - update.getWidth()) * 0.5f, (height - update.getHeight()) * 0.5f);
        mUpdateWindow->setBounds(update);
    }
}

void Editor::animateSelf()
{
    // Once, on the first frame: the preferences are read by then.
    if (!mUpdateCheckAsked) {
        mUpdateCheckAsked = true;
        checkForUpdates();
    }
    Control::animateSelf();
    if (mUpdateWindow && mUpdateWindow->finished()) {
        remove(mUpdateWindow);
        mUpdateWindow = nullptr;
    }
    if (mPreferences.autoTextureReload && mWindow.newlyFocused())
        reloadUserTextures();
}

bool Editor::focusedInputKey(Input::Key key, const Input& input)
{
    if (key == Input::KEY_BACKSPACE || key == Input::KEY_DELETE)
        return mOutlineWindow->getOutline()->focusedInputKey(key, input);
    if (key != Input::KEY_SPACE)
        return false;
    // Space with another key is someone's chord, not the interface toggle.
    for (uint32_t other = Input::KEY_NIL + 1; other < Input::KEY_COUNT; ++other) {
        if (other != Input::KEY_SPACE && input.keys[other].down)
            return false;
    }
    toggleUI();
    return true;
}

bool Editor::dropFile(const char* path, float, float)
{
    // A drop acts on the scene as a menu command does: an edit still open
    // ends first, so the import or the question sees the typed text.
    if (FileType::fileIsOfType(path, FileType::MODEL_ALL)) {
        TextBox::endFocusedEdit();
        importModel(path);
        return true;
    }
    if (FileType::fileIsOfType(path, FileType::TypeList(FileType::TYPE_CVSCENE))) {
        TextBox::endFocusedEdit();
        if (mMainMenu->confirmReplace("Open Scene"))
            loadScene(path);
        return true;
    }
    return false;
}

void Editor::releaseBoundWidgets()
{
    ColorPicker::pickerHide();
}

void Editor::newScene()
{
    releaseBoundWidgets();
    Resource::clearCache(SkyBoxResource::sType);
    mScene->reset();
    mScene->mDocument->mWatermark.mEnabled = mPreferences.defaultWatermark;
    FileSystem::setProjectDirectory("");
    mHistory->clear();
    notifySceneChanged();
    Resource::cleanCache(0, 1);
    mChangeCount = 0;
    mFirstStateRefused = false;
    mOpenedUndrawn = false;
    mReadInPartFrom.clear();
}

void Editor::notifySceneChanged()
{
    EditorModule* const modules[] = {mViewport, mMainMenu, mOutlineWindow, mMaterialWindow, mRenderWindow,
                                     mAnimationWindow};
    for (EditorModule* module : modules)
        module->sceneChanged();
    mCaptureWindow->sceneChanged();
    setSubtitle(FileSystem::removeDirectory(mScene->mPath.c_str()).c_str());
}

bool Editor::loadScene(const char* path)
{
    BusyCursor busy;
    FileStream stream;
    errno = 0;
    if (!SceneFile::open(stream, path)) {
        // No name (a revert of a scene never saved) is no file to tell of.
        if (path && path[0])
            OpenFailureBox::show(OpenFailureBox::KIND_SCENE, path, FileFailureBox::openReason(errno));
        return false;
    }
    // The path may be the scene's own (revert), which the read replaces.
    const std::string file(path);
    const std::string folder = FileSystem::getProjectDirectory();
    // A file chosen by mistake must not cost the open scene: it is set
    // aside whole while the file is read, never cleared, and a file that
    // does not read, for memory or any other cause, gives it back as it
    // was, drawn, with nothing of it made again. Without room to set it
    // aside the file is not read at all.
    SceneContents shown;
    if (!mScene->setAside(shown)) {
        Log::error("cannot keep the open scene while %s is read; the file is not opened", path);
        OpenFailureBox::show(OpenFailureBox::KIND_SCENE, file,
                             "there is no room to keep the open scene while the file is read. The open scene stays "
                             "as it was");
        return false;
    }
    SceneFile::useFolderOf(file.c_str());
    Resource::cleanCache(0, 1);
    bool memoryRanOut = false;
    if (!readScene(stream, RefusedBuffers::RULE_FAIL, &memoryRanOut)) {
        mScene->putBack(shown);
        WindowSystem::dialogBox(WindowSystem::DIALOG_OK, memoryRanOut ? sSceneTooLarge : sUnreadableScene,
                                "Scene Read Error");
        FileSystem::setProjectDirectory(folder.c_str());
        return false;
    }
    mHistory->clear();
    mScene->mPath = file;
    // The objects shown before live until shown goes: the panels let go
    // of them first.
    releaseBoundWidgets();
    notifySceneChanged();
    mChangeCount = 0;
    mFirstStateRefused = false;
    mOpenedUndrawn = true;
    mViewport->takeDrawn();
    // What was left out is still in the file, which stays as it is until
    // the user chooses to replace it.
    const PartsLeftOut& leftOut = mScene->getPartsLeftOut();
    mReadInPartFrom = leftOut.empty() ? std::string() : file;
    if (!leftOut.empty())
        ReadInPartBox::show(file, leftOut);
    return true;
}

bool Editor::readInPartFrom(const std::string& path) const
{
    return !mReadInPartFrom.empty() && mReadInPartFrom == path;
}

bool Editor::readScene(Stream& stream, RefusedBuffers::Rule rule, bool* memoryRanOut)
{
    return SceneFile::read(*mScene, stream, rule, memoryRanOut);
}

bool Editor::writeScene(const char* path)
{
    if (!path)
        return false;
    BusyCursor busy;
    const SceneAtRest rest(*mAnimationWindow);
    const std::string target(path);
    const std::string folder = FileSystem::getProjectDirectory();
    // The old file stays until the new one is written whole.
    FileReplacement file;
    errno = 0;
    bool written = file.open(path);
    if (written) {
        SceneFile::useFolderOf(target.c_str());
        Serializer out(file.getStream());
        written = file.commit(mScene->write(out));
    }
    if (!written) {
        const int error = errno;
        FileSystem::setProjectDirectory(folder.c_str());
        Log::error("error while writing scene file '%s'", target.c_str());
        WriteFailureBox::show(WriteFailureBox::KIND_SCENE, target, error);
        return false;
    }
    mScene->mPath = target;
    mReadInPartFrom.clear();
    setSubtitle(FileSystem::removeDirectory(target.c_str()).c_str());
    // The state on screen is the file's: undo and redo come back to it
    // as unchanged. Without room for its snapshot no state is the file's.
    mHistory->pushIfModified();
    if (mHistory->lastPushFailed())
        mHistory->markNone();
    else
        mHistory->markCurrent();
    mChangeCount = 1;
    return true;
}

bool Editor::importModel(const char* path)
{
    BusyCursor busy;
    ImportFailure failure;
    const SmartReference<SceneObject> group = SceneFile::importModel(
        *mScene, path, mPreferences.defaultTangentMethod, mViewport->getCurrentCamera(), &failure);
    // A file read in part is told as a failure is, beside what came.
    if (!group || failure.reason != ImportFailure::REASON_NONE)
        ImportFailureBox::show(path ? path : "", failure);
    if (!group)
        return false;
    mOutlineWindow->getOutline()->select(group.get(), false, false);
    return true;
}

void Editor::noteGestures(const Input& input)
{
    // A gesture ends with a release (the end of a modal panel or box lets
    // every key go) or with a dropped file, whose release never reaches the
    // window.
    mGestureEnded = mGestureEnded || input.anyReleased || input.drops;
    mWheelTurned = mWheelTurned || input.mouse.wheel != 0;
}

void Editor::historyCheck(const Input& input)
{
    // The wheel turns in notches over several frames: its gesture ends at
    // the first frame without one.
    const bool wheelEnded = mWheelTurning && !mWheelTurned;
    mWheelTurning = mWheelTurned;
    const bool ended = mGestureEnded || wheelEnded;
    mGestureEnded = false;
    mWheelTurned = false;
    // A snapshot once a gesture or key press has ended, never during one;
    // the first after a new scene or a load at once.
    if ((!mHistory->empty() || mFirstStateRefused) && (input.mouse.anyPressed() || !ended))
        return;
    takePendingSnapshot();
}

void Editor::drawnCheck()
{
    const Viewport::Drawn drawn = mViewport->takeDrawn();
    if (!mOpenedUndrawn || drawn == Viewport::DRAWN_NOT)
        return;
    mOpenedUndrawn = false;
    if (drawn == Viewport::DRAWN_WHOLE)
        return;
    Log::error("the scene is open but cannot be drawn: out of memory");
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, sNoMemoryToDraw, sNoMemoryTitle);
}

void Editor::takePendingSnapshot()
{
    const bool first = mHistory->empty();
    bool pushed = false;
    {
        const SceneAtRest rest(*mAnimationWindow);
        pushed = mHistory->pushIfModified();
    }
    // The first state is the file's (or the new scene's) whether it could
    // be stored or not; a change whose step could not be stored is still
    // one the file lacks: quitting must ask about it.
    const bool refused = !pushed && mHistory->lastPushFailed();
    if (refused && first && !mFirstStateRefused) {
        mFirstStateRefused = true;
        return;
    }
    if (refused)
        mChangeCount = std::max(mChangeCount, 2);
    if (!pushed)
        return;
    // A first state stored only after a gesture holds what the gesture did.
    if (first && mFirstStateRefused) {
        mFirstStateRefused = false;
        mChangeCount = std::max(mChangeCount + 1, 2);
        return;
    }
    ++mChangeCount;
    // The first state after a new scene or a load is the file's.
    if (first)
        mHistory->markCurrent();
}

void Editor::historyRevert(int steps)
{
    BusyCursor busy;
    // A change whose gesture has not ended yet is the step undo takes back.
    takePendingSnapshot();
    bool memoryRanOut = false;
    Stream* stream = mHistory->revert(steps, &memoryRanOut);
    // The scene on screen is set aside whole while the step is read, never
    // cleared: a step that does not read, for memory or any other cause,
    // gives it back as it was, drawn, and the step stays where it is for
    // another try. The panels, told nothing, still show it.
    SceneContents shown;
    const bool setAside = stream && mScene->setAside(shown);
    const bool read = setAside && readScene(*stream, RefusedBuffers::RULE_FAIL, &memoryRanOut);
    if (stream)
        mHistory->finishRevert(stream);
    if (!read) {
        if (stream) {
            mHistory->moveBy(-steps);
            Log::error("cannot read the undo state; the scene stays as it was");
        }
        if (setAside)
            mScene->putBack(shown);
        if (memoryRanOut || (stream && !setAside))
            WindowSystem::dialogBox(WindowSystem::DIALOG_OK, sNoMemoryForStep, sNoMemoryTitle);
        return;
    }
    mScene->mPath = shown.mPath;
    // The objects shown before live until shown goes: the panels let go of
    // them, keeping their selection, first.
    releaseBoundWidgets();
    mOutlineWindow->sceneRevert();
    mMaterialWindow->sceneRevert();
    notifySceneChanged();
    mChangeCount = mHistory->currentIsMarked() ? 1 : std::max(mChangeCount, 2);
}

void Editor::duplicateSelection()
{
    BusyCursor busy;
    const std::vector<SmartReference<SceneObject>> selection = mOutlineWindow->getOutline()->getSelection();
    std::vector<SmartReference<SceneObject>> copies;
    for (const SmartReference<SceneObject>& object : selection) {
        if (!duplicable(*object))
            continue;
        bool memoryRanOut = false;
        const SmartReference<SceneObject> copy = copyObject(object, memoryRanOut);
        if (memoryRanOut) {
            // The copies made so far go as well: the scene stays as it was.
            for (const SmartReference<SceneObject>& made : copies)
                made->mParent->removeChild(made.get());
            WindowSystem::dialogBox(WindowSystem::DIALOG_OK, sNoMemoryForCopy, sNoMemoryTitle);
            return;
        }
        if (copy)
            copies.push_back(copy);
    }
    for (size_t i = 0; i < copies.size(); ++i)
        mOutlineWindow->getOutline()->select(copies[i].get(), i > 0, false);
}

SmartReference<SceneObject> Editor::copyObject(const SmartReference<SceneObject>& object, bool& memoryRanOut)
{
    SceneObject* parent = object->mParent;
    SmartReference<SceneObject> copy;
    try {
        MemoryWriteStream written(sDuplicateCapacity, sDuplicateGrowth);
        bool wrote = false;
        {
            const NoUIDWrite marked(*mScene);
            Serializer out(written);
            wrote = mScene->writeObject(out, object);
        }
        // The bytes go only to memory, so a write fails only for room.
        if (!wrote) {
            Log::error("cannot duplicate %s, out of memory", object->mName.c_str());
            memoryRanOut = true;
            return nullptr;
        }
        MemoryReadStream bytes(written.getData(), written.length());
        Serializer in(bytes);
        copy = mScene->readObject(in, parent, &memoryRanOut);
        if (!copy)
            return nullptr;
        copy->mName += " Copy";
        parent->addChild(copy.get(), childIndex(*parent, object.get()) + 1);
        return copy;
    } catch (const std::bad_alloc&) {
        if (copy)
            parent->removeChild(copy.get());
        Log::error("cannot duplicate %s, out of memory", object->mName.c_str());
        memoryRanOut = true;
        return nullptr;
    }
}

SmartReference<Image> Editor::captureImage(bool write, bool open, bool clipboard, bool openFolder,
                                           bool* memoryRanOut)
{
    if (memoryRanOut)
        *memoryRanOut = false;
    const DocumentSceneObject* document = mScene->mDocument;
    CameraSceneObject* camera = mViewport->getCurrentCamera();
    if (!document || !camera || !CaptureSizeBox::allows(*document))
        return SmartReference<Image>();
    const int format = document->mCaptureFormat;
    const EditorCapture::Params params = EditorCapture::describe(*mScene, *camera, format, *mSceneRender, *mPostRender);
    // JPEG has no alpha channel.
    const bool transparency = document->mCaptureTransparency && format != ImageCapture::FORMAT_JPEG;
    bool ranOut = false;
    const SmartReference<Image> image = EditorCapture::render(params, transparency, &ranOut);
    if (memoryRanOut)
        *memoryRanOut = ranOut;
    else if (ranOut)
        CaptureMemoryBox::show(*document);

    if (write && image && hasCaptureFolder())
        writeCapture(image, format, transparency, open, openFolder);
    // The clipboard takes 8-bit pictures only; a 16-bit capture goes there
    // in 8 bits.
    if (clipboard && image)
        WindowSystem::copyToClipboard(image->desc.format == cpr::PIXEL_FORMAT_BGRA8
                                          ? image
                                          : ImageEditor::convertPixelFormat(image, cpr::PIXEL_FORMAT_BGRA8));
    return image;
}

void Editor::writeCapture(const SmartReference<Image>& image, int format, bool transparency, bool open,
                          bool openFolder)
{
    // The first free number, claimed by making its file, so that nothing
    // made by whoever between a look and the write is written over; a name
    // that stands in any form (an unreadable file, a link leading nowhere)
    // counts as taken. The number is kept, so the next capture starts
    // looking there.
    const std::string& folder = mPreferences.outputDirectory;
    const char* extension = ImageCapture::getFileExtension(format);
    std::string name;
    errno = 0;
    const bool claimed = FreeName::claim(
        mShotID, [&](uint32_t i) { return folder + StringFormat::text("/screenshot%.3u.%s", i, extension); },
        FreeName::newFile, name);
    if (claimed) {
        // Each name found taken on the way left its errno.
        errno = 0;
        if (ImageCapture::writeCapture(image, format, transparency, name.c_str())) {
            if (open)
                FileSystem::launchFile(name.c_str());
            if (openFolder)
                FileSystem::launchFile(folder.c_str());
            return;
        }
    }
    const int error = errno;
    // The claimed file is still empty: no capture is left behind as one.
    if (claimed)
        std::remove(name.c_str());
    WriteFailureBox::show(WriteFailureBox::KIND_IMAGE, name, error);
}

bool Editor::hasCaptureFolder() const
{
    // Without a desktop or home folder there is no folder for captures;
    // the root of the file system is not one.
    if (!mPreferences.outputDirectory.empty())
        return true;
    Log::error("no folder for captures: set one in the preferences");
    return false;
}

void Editor::toggleUI()
{
    mUIHidden = !mUIHidden;
    setBounds(getBounds());
}

void Editor::toggleFullScreen()
{
    mFullScreen = !mFullScreen;
    if (!Oculus::active()) {
        if (mFullScreen)
            mWindow.maximize(true);
        else
            mWindow.restore(false);
        return;
    }
    if (mFullScreen) {
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        Oculus::getDisplayRect(x, y, width, height);
        mWindow.setDimensions(x, y, static_cast<int>(width), static_cast<int>(height), true);
        if (!mUIHidden) {
            mUIHidden = true;
            setBounds(getBounds());
        }
        WindowSystem::setMousePosition(x + static_cast<int>(width) / 4, y + static_cast<int>(height) / 2);
        return;
    }
    mWindow.setDimensions(0, 0, sWindowedWidth, sWindowedHeight, false);
    toggleUI();
    WindowSystem::setMousePosition(sWindowedWidth / 2, sWindowedHeight / 2);
}

void Editor::showAboutWindow()
{
    if (!mAboutWindow)
        mAboutWindow = addPanel(new AboutWindow());
    mAboutWindow->setHidden(false);
    GUIRect bounds = mAboutWindow->getBounds();
    bounds.centerInParent(getBounds());
    mAboutWindow->setBounds(bounds);
}

void Editor::selectTab(int index)
{
    if (mTabSelector->selectTab(index))
        onSelectEditorTab(mTabSelector, this);
}

void Editor::onSelectEditorTab(Control*, void* userData)
{
    Editor* editor = static_cast<Editor*>(userData);
    const int selected = editor->mTabSelector->getSelectedTab();
    for (int i = 0; i < 3; ++i)
        editor->mTabPanels[i]->setHidden(i != selected);
}

void Editor::reloadUserTextures()
{
    BusyCursor busy;
    SmartReference<SmartReferenceObject> cursor;
    const char* key = nullptr;
    while (Resource* resource = Resource::iterate(cursor, &key)) {
        if (resource->getType() != TextureResource::sType)
            continue;
        TextureResource* texture = static_cast<TextureResource*>(resource);
        if (texture->getFlags() & TextureResource::FLAG_WATCH_FILE)
            texture->reloadIfModified();
    }
}

void Editor::setSubtitle(const char* text)
{
    std::string title = sTitle;
    if (text && *text) {
        title += "  |  ";
        title += text;
    }
    mWindow.setTitle(title.c_str());
}

void Editor::checkForUpdates()
{
    if (!mPreferences.updateCheck || mUpdateWindow)
        return;
    const char* host = WebAddresses::getUpdateHost();
    if (!*host) {
        Log::info("no update host configured");
        return;
    }
    mUpdateWindow = addPanel(new UpdateWindow(host));
    setBounds(getBounds());
}

} // namespace vesk
