/*
 * Builds the preferences window and keeps the preferences record and its file in step. The
 * constructor finds the file's path, loads it, and binds each control straight to a record field.
 * show snapshots the record as text in mSaved. Cancel reads that snapshot back into the record,
 * while OK writes the record to the file and reports a failed write with the error number.
 */
#include "corvane/editor/widgets/PreferencesWindow.h"

#include <cerrno>

#include "corvane/editor/services/Preferences.h"
#include "corvane/editor/services/WebAddresses.h"
#include "corvane/editor/services/WriteFailureBox.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/CheckBox.h"
#include "corvane/gui/TextBox.h"
#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "corvane/scene/objects/PropertyRows.h"

namespace vesk {

namespace {

// The per-user folder that getUserDirectory looks up; prefs.txt is kept inside it.
constexpr const char* sFolderName = "Veskarin Corvane";
constexpr float sWidth = 280.0f;
constexpr float sHeight = 240.0f;

// The window itself becomes the callback's user data, which the static handlers cast back. Buttons
// join after the elements already added, so calling this for Cancel and then OK places them in
// that order after the stretch space.
SmartReference<Button> addButton(AutoWindow& window, const char* label, ControlCallback::Handler handler)
{
    SmartReference<Button> button = new Button(label);
    button->mCallback = {handler, &window};
    window.addElement(button);
    return button;
}

} // namespace

PreferencesWindow::PreferencesWindow(Preferences& preferences) : AutoWindow("Preferences"), mPreferences(preferences)
{
    std::string folder;
    // When no per-user folder is found, mPath stays empty and nothing is read, so the record keeps
    // whatever it already held.
    if (FileSystem::getUserDirectory(folder, sFolderName)) {
        mPath = folder + "/prefs.txt";
        load();
    }
    setHidden(true);
    // Wide enough for the tangent list's longest method name beside its label.
    setBounds(GUIRect(0.0f, 0.0f, sWidth, sHeight));

    PropertyRows rows(this);
    // A build without an update host checks nothing: the box shows the
    // setting but offers no check it cannot make.
    rows.checkBox("Check for Updates", mPreferences.updateCheck)->setEnabled(*WebAddresses::getUpdateHost() != '\0');
    rows.addDrawerTo(*this, "App", true, true);
    rows.checkBox("Auto-Reload Textures", mPreferences.autoTextureReload);
    rows.newRow();
    // The entries are the names of methods 0 to 3, so the bound field is read as one of those four
    // indices.
    rows.listBox("Default Tangent Space",
                 {TangentGenerator::getMethodName(0), TangentGenerator::getMethodName(1),
                  TangentGenerator::getMethodName(2), TangentGenerator::getMethodName(3)},
                 &mPreferences.defaultTangentMethod);
    rows.addDrawerTo(*this, "Content", true, true);
    SmartReference<TextBox> output = new TextBox(nullptr);
    // The box and the "..." button both change the same outputDirectory string, so either one
    // updates the other.
    output->trackValue(mPreferences.outputDirectory);
    output->setStretchable(true);
    rows.getRows().addElement(output);
    rows.smallButton("...", onChangeOutputPath);
    rows.newRow();
    rows.checkBox("Show Watermark by Default", mPreferences.defaultWatermark);
    rows.addDrawerTo(*this, "Output", true, true);

    addStretchSpace();
    addButton(*this, "Cancel", onCancel);
    addButton(*this, "OK", onOkay);
    arrangeElements();
}

void PreferencesWindow::load()
{
    if (mPreferences.fromFile(mPath.c_str()))
        return;
    // Only a first start writes the defaults: a file that is there but does
    // not read is still the user's, and is kept for a later start.
    if (!FileQuery::exists(mPath.c_str()))
        mPreferences.toFile(mPath.c_str());
    else
        Log::error("cannot read preferences file %s, using the defaults", mPath.c_str());
}

void PreferencesWindow::show()
{
    setHidden(false);
    // A new snapshot is taken on each show, so Cancel only undoes changes made since this window
    // was last opened.
    mPreferences.toString(mSaved);
    if (mParent) {
        GUIRect bounds = getBounds();
        // Centred only when the window has a parent; otherwise it keeps its earlier bounds.
        bounds.centerInParent(mParent->getBounds());
        setBounds(bounds);
    }
}

void PreferencesWindow::onChangeOutputPath(Control*, void* userData)
{
    PreferencesWindow* window = static_cast<PreferencesWindow*>(userData);
    std::string folder = window->mPreferences.outputDirectory;
    // The picker opens at the current folder; the field changes only when the picker reports
    // success.
    if (FileSystem::folderOpen(folder, "Select a folder for image output"))
        window->mPreferences.outputDirectory = folder;
}

void PreferencesWindow::onCancel(Control*, void* userData)
{
    PreferencesWindow* window = static_cast<PreferencesWindow*>(userData);
    window->mPreferences.fromString(window->mSaved);
    window->mSaved.clear();
    window->setHidden(true);
}

void PreferencesWindow::onOkay(Control*, void* userData)
{
    PreferencesWindow* window = static_cast<PreferencesWindow*>(userData);
    // The record keeps its edits even if the write below fails.
    window->setHidden(true);
    // Without a per-user folder there is nowhere to keep the record.
    errno = 0;
    if (!window->mPath.empty() && !window->mPreferences.toFile(window->mPath.c_str())) {
        Log::error("cannot write preferences file %s", window->mPath.c_str());
        WriteFailureBox::show(WriteFailureBox::KIND_PREFERENCES, window->mPath, errno);
    }
}

} // namespace vesk
