#include "corvane/platform/services/PanelFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "corvane/platform/core/FilePath.h"
#include "support/TempFolder.h"

using vesk::PanelFolder;

// The open scene's folder first, then the user's last choice, then the
// folder the program was started in; one that is gone, or relative, gives
// way to the next. "T/" stands for a scratch folder, "gone/" for a folder
// that does not stand.
TEST(PanelFolder, TheScenesFolderElseTheLastChoiceElseTheStartFolder)
{
    corvane_test::TempFolder temp;
    for (const char* name : {"scene", "chosen", "start", "bs\\dir"})
        ASSERT_EQ(mkdir(temp.file(name).c_str(), 0755), 0) << name;
    const struct
    {
        const char* project;
        const char* chosenFile;
        const char* start;
        const char* expected;
    } cases[] = {
        {"T/scene/", "T/chosen/duck.dae", "T/start", "T/scene/"},
        {"", "T/chosen/duck.dae", "T/start", "T/chosen/"},
        {"", "", "T/start", "T/start"},
        {"", "", "", ""},
        {"T/gone/", "T/chosen/duck.dae", "T/start", "T/chosen/"},
        {"T/gone/", "T/gone/duck.dae", "T/start", "T/start"},
        {"T/gone/", "", "T/gone", ""},
        {"scene/", "chosen/duck.dae", "T/start", "T/start"},
        {"T/bs\\dir/", "", "T/start", "T/bs\\dir/"},
        {"", "T/bs\\dir/back\\slash.cvscene", "T/start", "T/bs\\dir/"},
    };
    const auto inTemp = [&temp](const std::string& path) {
        return path.compare(0, 2, "T/") == 0 ? temp.file(path.substr(2)) : path;
    };
    for (const auto& c : cases) {
        vesk::FilePath::setProjectDirectory(inTemp(c.project).c_str());
        PanelFolder::forget();
        if (*c.chosenFile)
            PanelFolder::noteChosenFile(inTemp(c.chosenFile));
        PanelFolder::setStartFolder(inTemp(c.start));
        EXPECT_EQ(PanelFolder::get(), inTemp(c.expected)) << c.project << " " << c.chosenFile << " " << c.start;
    }
}

// A folder chosen in a folder panel counts as the user's last choice.
TEST(PanelFolder, AChosenFolderIsTheLastChoice)
{
    corvane_test::TempFolder temp;
    ASSERT_EQ(mkdir(temp.file("out").c_str(), 0755), 0);
    PanelFolder::setStartFolder(temp.path());
    PanelFolder::noteChosenFolder(temp.file("out"));
    EXPECT_EQ(PanelFolder::get(), temp.file("out"));
    PanelFolder::forget();
    EXPECT_EQ(PanelFolder::get(), "");
}
