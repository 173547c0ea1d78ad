#include "corvane/editor/app/Corvane.h"

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/app/MainMenu.h"
#include "corvane/editor/services/OpenFailureBox.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/shell/GraphicsWindow.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/StartupTimes.h"
#include "corvane/platform/resource/ShaderCompilerCache.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// What the log and the box say of a named file that is not opened: a plain
// file is taken for a model, a folder is named as one.
struct NotASceneWords
{
    const char* logged;
    const char* reason;
};

const NotASceneWords sNotAScene[] = {
    {"is not a scene file; a model is brought in with File > Import Mesh",
     "it is not a scene file. To bring a model into the scene, use File > Import Mesh"},
    {"is a folder, not a scene file", "it is a folder, not a scene file"},
};

} // namespace

void Corvane::boot(int argc, char** argv)
{
    std::string appData;
    if (FileSystem::getAppDataDirectory(appData, sFolderName))
        FileSystem::createFolder(appData.c_str());
    std::string user;
    // Without a per-user folder the log goes to standard output only, never
    // to a file at the root of the file system.
    if (FileSystem::getUserDirectory(user, sFolderName)) {
        FileSystem::createFolder(user.c_str());
        Log::setFileOut((user + "/log.txt").c_str());
    }
    Log::info("Veskarin Corvane %s (build %i)", CORVANE_VERSION, CORVANE_BUILD);
    for (int i = 0; i < argc; ++i) {
        const bool folder = i > 0 && FileQuery::isDirectory(argv[i]);
        const bool scene = !folder && FileType::fileIsOfType(argv[i], FileType::TypeList(FileType::TYPE_CVSCENE));
        // A path the user gives is taken as written: a backslash is part
        // of a file's name.
        if (scene && mSceneToLoad.empty())
            mSceneToLoad = argv[i];
        // The program's own path is no file the user named, and an option
        // names none.
        if (!scene && i > 0 && argv[i][0] != '-' && mNotAScene.empty()) {
            mNotAScene = argv[i];
            mNotASceneIsFolder = folder;
        }
    }
}

void Corvane::init(GraphicsWindow& window)
{
    AppClock::init();
    GUIDraw::init();
    ShaderCompilerCache::buildListing(window.getDeviceIdentifier());
    mEditor = new Editor(window);
    GUI::setRoot(mEditor);
    resize(window);
    if (!mSceneToLoad.empty()) {
        StartupTimes::enter(StartupTimes::PHASE_SCENE_READ);
        mEditor->loadScene(mSceneToLoad.c_str());
        mSceneToLoad.clear();
    }
    if (!mNotAScene.empty()) {
        const NotASceneWords& words = sNotAScene[mNotASceneIsFolder ? 1 : 0];
        Log::error("%s %s", mNotAScene.c_str(), words.logged);
        OpenFailureBox::show(OpenFailureBox::KIND_SCENE, mNotAScene, words.reason);
        mNotAScene.clear();
    }
    StartupTimes::enter(StartupTimes::PHASE_FIRST_RENDER);
}

void Corvane::update(GraphicsWindow& window, const Input& input)
{
    const GUIRect& bounds = mEditor->getBounds();
    if (window.getWidth() != int(bounds.getWidth()) || window.getHeight() != int(bounds.getHeight()))
        resize(window);
    // Frames are not clamped: an animation after a long frame jumps ahead.
    AppClock::tick(-1.0f);
    readInput(window, input);
    GUI::animate();
    mEditor->drawnCheck();
    mEditor->historyCheck(input);
}

void Corvane::readInput(GraphicsWindow&, const Input& input)
{
    GUI::dispatch(input);
    mEditor->noteGestures(input);
}

void Corvane::resize(GraphicsWindow& window)
{
    mEditor->setBounds(GUIRect(0.0f, 0.0f, float(window.getWidth()), float(window.getHeight())));
}

void Corvane::draw(GraphicsWindow& window)
{
    const int width = window.getWidth();
    const int height = window.getHeight();
    if (width <= 0 || height <= 0)
        return;
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::loadOrtho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f, 0.0f);
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::loadIdentity();
    cpr::Render::setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    cpr::Render::clear(cpr::CLEAR_COLOR | cpr::CLEAR_DEPTH | cpr::CLEAR_STENCIL);
    GUIDraw::setPixelRatio(window.getPointToPixelMultiplier());
    GUI::draw();
}

bool Corvane::close(GraphicsWindow&)
{
    // Quit ends the process itself; it returns on Cancel, or when a test's
    // exit handler records the exit instead.
    return mEditor->mMainMenu->quit();
}

} // namespace vesk
