#include <gtest/gtest.h>

#include <string>

#include "corvane/editor/app/Corvane.h"
#include "corvane/editor/services/Preferences.h"
#include "corvane/platform/core/FileQuery.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"
#include "toolsupport/EditorRunner.h"

namespace {

using corvane_test::TempFolder;
using vesk::EditorRunner;

// The editor reads the prepared file as a running editor would: no update
// check, captures into the given folder (made if missing), every other
// setting at its default.
TEST(EditorRunner, PreparedPreferencesRunUnattended)
{
    const TempFolder folder;
    const std::string home = folder.file("data");
    const std::string output = folder.file("output/captures");
    ASSERT_TRUE(EditorRunner::preparePreferences(home, output));
    vesk::Preferences read;
    ASSERT_TRUE(read.fromFile((home + "/" + vesk::Corvane::sFolderName + "/prefs.txt").c_str()));
    const vesk::Preferences defaults;
    EXPECT_FALSE(read.updateCheck);
    EXPECT_EQ(read.outputDirectory, output);
    EXPECT_EQ(read.autoTextureReload, defaults.autoTextureReload);
    EXPECT_EQ(read.defaultWatermark, defaults.defaultWatermark);
    EXPECT_EQ(read.defaultTangentMethod, defaults.defaultTangentMethod);
    EXPECT_TRUE(vesk::FileQuery::isDirectory(output));
}

TEST(EditorRunner, PreferencesThatCannotBeWrittenAreRefused)
{
    const TempFolder folder;
    const std::string file = folder.file("plain");
    corvane_test::writeWholeFile(file, "a file, not a folder");
    EXPECT_FALSE(EditorRunner::preparePreferences(file, folder.file("output")));
}

} // namespace
