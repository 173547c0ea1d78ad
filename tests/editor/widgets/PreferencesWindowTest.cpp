/*
 * Tests for the preferences window. On construction it finds its prefs.txt under the per-user data
 * folder and reads it into the Preferences record it is given, or writes the defaults when there
 * is no file. The window's controls edit that record directly. onOkay writes the record back as
 * "name value" lines ended by CRLF, while Cancel puts back the values held when the window was
 * shown. Environment variables are set inside a ScopedEnvironment and folders are made under a
 * TempFolder, so no test touches the real home; the later tests go through the editor harness,
 * which prepares the per-user and output folders itself.
 */
#include "corvane/editor/widgets/PreferencesWindow.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/services/Preferences.h"
#include "corvane/editor/services/WebAddresses.h"
#include "corvane/gui/CheckBox.h"
#include "corvane/gui/ListBox.h"
#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "support/ControlSearch.h"
#include "support/EditorPanelTest.h"
#include "support/FakePrograms.h"
#include "support/FileSizeLimit.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

using corvane_test::EditorHarness;
using corvane_test::readWholeFile;
using corvane_test::writeWholeFile;

namespace {

class PreferencesWindowTest : public corvane_test::EditorPanelTest
{
};

// Depth-first search that tests the control itself before its children, and the children in index
// order. It returns the first ListBox it meets, or nullptr when the tree has none, so with several
// lists the first in that order wins.
const vesk::ListBox* findListBox(const vesk::Control& control)
{
    if (const auto* list = dynamic_cast<const vesk::ListBox*>(&control))
        return list;
    for (uint32_t i = 0; i < control.getChildCount(); ++i) {
        if (const vesk::ListBox* found = findListBox(*control.getChild(i)))
            return found;
    }
    return nullptr;
}

TEST_F(PreferencesWindowTest, TheFirstStartWritesTheDefaults)
{
    // The data folder and its program folder are made before the window is built, so the prefs
    // file can be written into them; XDG_DATA_HOME points at the data folder and HOME gives the
    // default output directory.
    corvane_test::TempFolder home;
    corvane_test::ScopedEnvironment environment;
    environment.set("HOME", home.path());
    environment.set("XDG_DATA_HOME", home.path() + "/data");
    mkdir((home.path() + "/data").c_str(), 0755);
    mkdir((home.path() + "/data/Veskarin Corvane").c_str(), 0755);
    vesk::Preferences preferences;
    vesk::PreferencesWindow window(preferences);
    // The window starts hidden: building it only loads or writes the file.
    EXPECT_TRUE(window.getHidden());
    EXPECT_EQ(window.getPath(), home.path() + "/data/Veskarin Corvane/prefs.txt");
    // Five defaults, each line ended by CRLF: texture reloading and the update check on, watermark
    // off, tangent method 0, and HOME as the output folder.
    EXPECT_EQ(readWholeFile(window.getPath()),
              "autoTextureReload 1\r\nupdateCheck 1\r\ndefaultWatermark 0\r\ndefaultTangentMethod 0\r\n"
              "outputDirectory " + home.path() + "\r\n");
}

TEST_F(PreferencesWindowTest, AFileThatDoesNotReadIsKeptAndTheDefaultsApply)
{
    corvane_test::TempFolder home;
    corvane_test::ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", home.path());
    mkdir((home.path() + "/Veskarin Corvane").c_str(), 0755);
    const std::string path = home.path() + "/Veskarin Corvane/prefs.txt";
    // Larger than any preferences text: the reader refuses it whole.
    const off_t tooLarge = (16 << 20) + 1;
    writeWholeFile(path, "updateCheck 0\r\n");
    // truncate grows the file with zero bytes to 16 MiB plus one byte (16,777,217 bytes), so a
    // readable first line sits ahead of the padding; this shows whether the reader refuses on size
    // before parsing any line.
    ASSERT_EQ(truncate(path.c_str(), tooLarge), 0);
    corvane_test::LogRecorder log;
    vesk::Preferences preferences;
    vesk::PreferencesWindow window(preferences);
    // updateCheck is still true although the file's only line sets it to 0, so no part of the
    // refused file was applied.
    EXPECT_TRUE(preferences.updateCheck) << "the defaults";
    struct stat status = {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The defaults are not written over the refused file: its size is unchanged.
    EXPECT_EQ(status.st_size, tooLarge) << "the file is kept";
    EXPECT_TRUE(log.contains("cannot read preferences file " + path + ", using the defaults"));
}

TEST_F(PreferencesWindowTest, CheckForUpdatesIsOfferedOnlyWithAnUpdateHost)
{
    // Each case sets the update host before the window is built and clears it before the box is
    // looked at, so the box's enabled state is fixed at construction.
    const struct {
        const char* host;
        bool enabled;
    } cases[] = {{nullptr, false}, {"updates.invalid", true}};
    // No per-user folder: the record stays as set here.
    corvane_test::ScopedEnvironment environment;
    environment.unset("HOME");
    environment.unset("XDG_DATA_HOME");
    for (const auto& entry : cases) {
        vesk::WebAddresses::setUpdateHost(entry.host);
        vesk::Preferences preferences;
        preferences.updateCheck = true;
        vesk::PreferencesWindow window(preferences);
        vesk::WebAddresses::setUpdateHost(nullptr);
        const vesk::CheckBox* box = corvane_test::findByLabel<vesk::CheckBox>(window, "Check for Updates");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getEnabled(), entry.enabled) << (entry.host ? entry.host : "the build's none");
        // A disabled box does not clear updateCheck: the stored value stays true in both cases.
        EXPECT_TRUE(preferences.updateCheck) << "the setting is kept";
    }
}

TEST_F(PreferencesWindowTest, WithoutAPerUserFolderNothingIsWritten)
{
    corvane_test::ScopedEnvironment environment;
    environment.unset("HOME");
    environment.unset("XDG_DATA_HOME");
    // The state of /prefs.txt is recorded rather than its absence required, because the check is
    // on the root-level path that an empty folder plus "/prefs.txt" would give. The test passes as
    // long as that state does not change.
    const bool rootFileBefore = vesk::FileQuery::exists("/prefs.txt");
    vesk::Preferences preferences;
    vesk::PreferencesWindow window(preferences);
    EXPECT_EQ(window.getPath(), "");
    // onOkay is a static callback that takes the window as its second argument; with an empty path
    // it writes nothing and leaves the record as it was.
    vesk::PreferencesWindow::onOkay(nullptr, &window);
    EXPECT_EQ(vesk::FileQuery::exists("/prefs.txt"), rootFileBefore);
    EXPECT_TRUE(preferences.updateCheck);
}

TEST_F(PreferencesWindowTest, AStoredTangentMethodShowsInTheList)
{
    EditorHarness& harness = start();
    harness.editor().mPreferencesWindow->show();
    const vesk::ListBox* list = findListBox(*harness.editor().mPreferencesWindow);
    ASSERT_NE(list, nullptr);
    // The list opens on the record's method, 0 as the harness starts it.
    EXPECT_EQ(list->getSelectedItem(), 0);
    harness.editor().mPreferences.defaultTangentMethod = 3;
    // The list follows the record on the next frame, not at once, so the selection is read only
    // after harness.frame().
    harness.frame();
    EXPECT_EQ(list->getSelectedItem(), 3);
    // The selected index 3 gives the generator's method 3, so the list's order matches
    // TangentGenerator's method numbering.
    EXPECT_STREQ(vesk::TangentGenerator::getMethodName(list->getSelectedItem()), "3D Studio Max");
}

TEST_F(PreferencesWindowTest, CancelRestoresAndOkayWrites)
{
    EditorHarness& harness = start();
    vesk::Editor& editor = harness.editor();
    vesk::PreferencesWindow& window = *editor.mPreferencesWindow;
    const std::string path = harness.userFolder() + "/prefs.txt";
    // The file as the harness left it; the Cancel case expects it unchanged.
    const std::string stored = readWholeFile(path);
    const std::string output = harness.outputFolder();
    const struct {
        const char* button;
        int method;
        const char* folder;
        std::string file;
    } cases[] = {
        {"Cancel", 0, nullptr, stored},
        {"OK", 2, "/elsewhere",
         "autoTextureReload 1\r\nupdateCheck 0\r\ndefaultWatermark 0\r\ndefaultTangentMethod 2\r\n"
         "outputDirectory /elsewhere\r\n"},
    };
    // Cancel runs first, while the file still holds the harness's text. The OK case then expects
    // the record's edits written over it, with updateCheck 0 as the harness's preferences have it.
    for (const auto& entry : cases) {
        window.show();
        harness.frame();
        EXPECT_FALSE(window.getHidden());
        // The controls write straight into the record.
        editor.mPreferences.defaultTangentMethod = 2;
        editor.mPreferences.outputDirectory = "/elsewhere";
        // The button is found by its label and clicked; either button hides the window.
        click(entry.button);
        EXPECT_TRUE(window.getHidden()) << entry.button;
        EXPECT_EQ(editor.mPreferences.defaultTangentMethod, entry.method) << entry.button;
        // After Cancel the output folder is back to the harness's own; after OK it keeps
        // "/elsewhere".
        EXPECT_EQ(editor.mPreferences.outputDirectory, entry.folder ? entry.folder : output) << entry.button;
        EXPECT_EQ(readWholeFile(path), entry.file) << entry.button;
    }
}

TEST_F(PreferencesWindowTest, AFailedWriteKeepsTheFileAndSaysSo)
{
    EditorHarness& harness = start();
    vesk::PreferencesWindow& window = *harness.editor().mPreferencesWindow;
    const std::string path = harness.userFolder() + "/prefs.txt";
    const std::string stored = readWholeFile(path);
    window.show();
    harness.editor().mPreferences.defaultWatermark = true;
    // The answer to the message box is queued before onOkay, so the box that reports the failure
    // is answered as affirmative.
    harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    {
        // For this block, writes are limited to 16 bytes, so the preferences text, which is
        // longer, fails with "File too large". The limit ends at the closing brace, before the
        // file is read back.
        corvane_test::FileSizeLimit full(16);
        vesk::PreferencesWindow::onOkay(nullptr, &window);
    }
    EXPECT_TRUE(harness.log().contains("cannot write preferences file " + path));
    // One box, its message built from the path and the system's error text, saying the changes
    // stay in memory only.
    EXPECT_EQ(harness.boxes(), std::vector<std::string>{corvane_test::recordedBox(
                                   "Preferences Not Saved", "The preferences could not be saved to \"" + path +
                                                                "\": File too large. The changes last until the "
                                                                "program quits.")});
    // The failed write leaves the earlier file whole, not cut to 16 bytes.
    EXPECT_EQ(readWholeFile(path), stored);
}

} // namespace
