/*
 * Runs one shared floating sky browser: allocInstance makes it on first use, getInstance returns
 * it or null, and freeInstance drops the shared reference. The window lists a folder's sky files
 * as a grid of thumbnails, three per row, rebuilt by refresh whenever the window is shown, the
 * folder box is confirmed, Refresh is pressed or a new folder is chosen. Open and Save As load
 * into and write from the current scene's sky object, and a failed open is explained by
 * whyNotASky.
 */
#include "corvane/editor/app/SkyBoxBrowser.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>
#include <vector>

#include "corvane/editor/services/BusyCursor.h"
#include "corvane/editor/app/Editor.h"
#include "corvane/editor/services/OpenFailureBox.h"
#include "corvane/editor/widgets/SkyBoxThumbnail.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/ScrollBox.h"
#include "corvane/gui/TextBox.h"
#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/services/FileFailureBox.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"

namespace vesk {

namespace {

// The one browser: null until allocInstance and again after freeInstance.
SmartReference<SkyBoxBrowser> sInstance;

constexpr int sTilesPerRow = 3;
constexpr float sGridPadding = 4.0f;
const FileType::TypeList sSkyFiles(FileType::TYPE_CVSKY);

SmartReference<Button> smallButton(const char* label, ControlCallback::Handler handler, void* userData)
{
    SmartReference<Button> button = new Button(label);
    button->setSmall(true);
    button->mCallback = {handler, userData};
    return button;
}

// Null when there is no scene, and callers check before using the sky.
SkyBoxSceneObject* sceneSky(Editor* editor)
{
    return editor->mScene ? editor->mScene->mSky : nullptr;
}

// Why a file chosen as a sky did not read as one. A panorama is a picture
// that a sky is made from, not a sky.
std::string whyNotASky(const std::string& path)
{
    // Checked in order: an image file gets its own advice, a file that opens but did not load is
    // called unreadable, and otherwise the reason comes from errno, which is cleared just before
    // the open so it belongs to this attempt.
    if (FileType::fileIsOfType(path.c_str(), FileType::IMAGE_ALL))
        return "it is a panorama, not a sky. Panoramas are taken through the sky's \"Image...\" button";
    errno = 0;
    const FileStream file(path.c_str(), FileStream::OPEN_MODE_READ);
    return file.valid() ? "it holds no sky that can be read" : FileFailureBox::openReason(errno);
}

} // namespace

SmartReference<SkyBoxBrowser> SkyBoxBrowser::allocInstance(Editor* editor)
{
    if (!sInstance)
        sInstance = new SkyBoxBrowser(editor);
    return sInstance;
}

SkyBoxBrowser* SkyBoxBrowser::getInstance()
{
    return sInstance.get();
}

void SkyBoxBrowser::freeInstance()
{
    sInstance = nullptr;
}

SkyBoxBrowser::SkyBoxBrowser(Editor* editor) : AutoWindow("Sky Browser"), mEditor(editor)
{
    // Hidden before it has a folder: nothing is listed yet.
    setHidden(true);
    setBounds(GUIRect(304.0f, 0.0f, 728.0f, 1.0f));
    // Set before the folder box tracks it, so the box starts by showing this folder.
    mFolder = "data/sky";

    addElement(smallButton("Open...", onOpen, this));
    addElement(smallButton("Save As...", onSave, this));
    addStretchSpace();
    addElement(smallButton("Done", onClose, this));
    addReturn(1);

    SmartReference<AutoWindow> grid = new AutoWindow(nullptr);
    grid->setPadding(sGridPadding, sGridPadding, sGridPadding, sGridPadding);
    mGrid = grid.get();
    SmartReference<ScrollBox> scroll = new ScrollBox();
    scroll->setBounds(GUIRect(0.0f, 0.0f, 1.0f, 316.0f));
    scroll->setContainedControl(grid);
    addElement(scroll);
    addReturn(1);

    // Refresh and "..." sit at fixed offsets in one plain Control, so the layout places them as a
    // single element.
    SmartReference<Control> folderButtons = new Control();
    SmartReference<Button> refresh = smallButton("Refresh", onRefreshDir, this);
    refresh->setBounds(GUIRect(0.0f, 0.0f, 48.0f, 20.0f));
    folderButtons->add(refresh);
    SmartReference<Button> change = smallButton("...", onChangeDir, this);
    change->setBounds(GUIRect(53.0f, 0.0f, 74.0f, 20.0f));
    folderButtons->add(change);
    folderButtons->setBounds(GUIRect(0.0f, 0.0f, 69.0f, 20.0f));
    addElement(folderButtons);
    SmartReference<TextBox> folderBox = new TextBox(nullptr);
    folderBox->setSmall(true);
    folderBox->setStretchable(true);
    folderBox->trackValue(mFolder);
    // Confirming the folder box refreshes the grid with the folder just typed, since the box
    // writes into mFolder.
    folderBox->mCallback = {onRefreshDir, this};
    mFolderBox = folderBox.get();
    addElement(folderBox);
    addReturn(1);

    arrangeElements();
    autoSize();
}

// Every show refreshes, so the grid follows the folder's current contents; hiding does nothing
// more.
void SkyBoxBrowser::setHidden(bool hidden)
{
    AutoWindow::setHidden(hidden);
    if (!getHidden())
        refresh();
}

void SkyBoxBrowser::refresh()
{
    // With no folder the grid keeps what it already had.
    if (mFolder.empty())
        return;
    BusyCursor busy;
    std::vector<std::string> listed;
    FileSystem::listDirectory(listed, mFolder.c_str(), sSkyFiles);
    // A folder named like a sky file is no sky.
    std::vector<std::string> paths;
    // Directories are filtered out even when their names match the sky file type.
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(paths),
                 [](const std::string& path) { return !FileQuery::isDirectory(path); });
    mGrid->clearElements();
    // Counting from 1 puts a return after every third tile: with 7 paths, returns follow tiles 3
    // and 6 and tile 7 starts the last row alone.
    for (size_t i = 1; i <= paths.size(); ++i) {
        const std::string& path = paths[i - 1];
        // Each tile is given the thumbnail cache entry for its path, and keepOnly is then given
        // exactly the listed paths.
        mGrid->addElement(new SkyBoxThumbnail(path.c_str(), mEditor->mScene.get(), mThumbnails.get(path)));
        if (i % sTilesPerRow == 0)
            mGrid->addReturn(1);
    }
    mThumbnails.keepOnly(paths);
    mGrid->arrangeElements();
    checkResize();
}

void SkyBoxBrowser::onOpen(Control*, void* userData)
{
    SkyBoxBrowser* browser = static_cast<SkyBoxBrowser*>(userData);
    std::vector<std::string> paths;
    // A cancelled dialog or an empty choice leaves the sky as it is.
    if (!FileSystem::fileOpen(paths, sSkyFiles, false) || paths.empty())
        return;
    // The sky and its lights stay unless the file reads.
    SkyBoxSceneObject* sky = sceneSky(browser->mEditor);
    if (sky && !sky->loadSkyBox(paths[0].c_str()))
        OpenFailureBox::show(OpenFailureBox::KIND_SKY, paths[0], whyNotASky(paths[0]));
}

void SkyBoxBrowser::onSave(Control*, void* userData)
{
    SkyBoxBrowser* browser = static_cast<SkyBoxBrowser*>(userData);
    const SkyBoxSceneObject* sky = sceneSky(browser->mEditor);
    std::string path;
    // The save dialog opens even without a sky or a loaded sky box; nothing is written then.
    if (!FileSystem::fileSave(path, sSkyFiles, nullptr))
        return;
    BusyCursor busy;
    if (sky && sky->mSkyBox)
        sky->mSkyBox->write(path.c_str());
}

void SkyBoxBrowser::onClose(Control*, void* userData)
{
    static_cast<SkyBoxBrowser*>(userData)->setHidden(true);
}

void SkyBoxBrowser::onRefreshDir(Control*, void* userData)
{
    static_cast<SkyBoxBrowser*>(userData)->refresh();
}

void SkyBoxBrowser::onChangeDir(Control*, void* userData)
{
    SkyBoxBrowser* browser = static_cast<SkyBoxBrowser*>(userData);
    // folderOpen writes the chosen folder into mFolder, and the grid is refreshed only when it
    // reports success.
    if (FileSystem::folderOpen(browser->mFolder, nullptr))
        browser->refresh();
}

} // namespace vesk
