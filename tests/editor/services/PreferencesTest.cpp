#include "corvane/editor/services/Preferences.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

// Preferences in a home folder without a desktop folder: the desktop
// default is the home folder itself.
class PreferencesTest : public ::testing::Test
{
protected:
    PreferencesTest() { mEnvironment.set("HOME", mHome.path()); }

    corvane_test::TempFolder mHome;
    corvane_test::ScopedEnvironment mEnvironment;
};

// The five values as one line, for tables.
std::string values(const vesk::Preferences& preferences)
{
    return std::to_string(preferences.autoTextureReload) + std::to_string(preferences.updateCheck) +
           std::to_string(preferences.defaultWatermark) + std::to_string(preferences.defaultTangentMethod) + " " +
           preferences.outputDirectory;
}

TEST_F(PreferencesTest, DefaultsAndTheirExactText)
{
    vesk::Preferences preferences;
    EXPECT_EQ(values(preferences), "1100 " + mHome.path());
    std::string text;
    ASSERT_TRUE(preferences.toString(text));
    EXPECT_EQ(text, "autoTextureReload 1\r\nupdateCheck 1\r\ndefaultWatermark 0\r\ndefaultTangentMethod 0\r\n"
                    "outputDirectory " + mHome.path() + "\r\n");
}

TEST_F(PreferencesTest, ReadingTexts)
{
    const std::string home = mHome.path();
    const struct {
        const char* text;
        std::string values;
    } cases[] = {
        {"", "1100 " + home},
        {"autoTextureReload 0\r\nupdateCheck 0\r\ndefaultWatermark 1\r\ndefaultTangentMethod 2\r\n"
         "outputDirectory /out\r\n",
         "0012 /out"},
        // Unix line ends, another order, no line end at the end.
        {"outputDirectory /out\ndefaultTangentMethod 1\ndefaultWatermark 1\nupdateCheck 0\nautoTextureReload 0",
         "0011 /out"},
        // A later line of the same key wins.
        {"updateCheck 0\r\nupdateCheck 1\r\noutputDirectory /a\r\noutputDirectory /b\r\n", "1100 /b"},
        // Missing keys keep their defaults.
        {"defaultWatermark 1\r\n", "1110 " + home},
        // Blanks inside the path stay, blanks around it go.
        {"outputDirectory   /my captures/of today \t \r\n", "1100 /my captures/of today"},
        {"  \t\r\n\r\n  updateCheck\t0  \r\n", "1000 " + home},
        // Values that do not read skip their line, and only their line.
        {"autoTextureReload yes\r\nupdateCheck 0\r\n", "1000 " + home},
        {"autoTextureReload 2\r\ndefaultWatermark -1\r\n", "1100 " + home},
        {"updateCheck\r\ndefaultWatermark 1\r\n", "1110 " + home},
        {"defaultTangentMethod three\ndefaultWatermark 1\n", "1110 " + home},
        // Tangent methods outside 0 to 3 count as missing.
        {"defaultTangentMethod 3\r\n", "1103 " + home},
        {"defaultTangentMethod 2\r\ndefaultTangentMethod 4\r\n", "1102 " + home},
        {"defaultTangentMethod -1\r\n", "1100 " + home},
        {"defaultTangentMethod 99999999999999999999\r\n", "1100 " + home},
        // An empty folder counts as missing.
        {"outputDirectory /out\r\noutputDirectory\r\n", "1100 /out"},
        {"outputDirectory \t \r\n", "1100 " + home},
        // Unknown keys, other cases and junk are passed over.
        {"colour 5\r\nUpdateCheck 0\r\n!!! ### \r\nupdateCheck 0 trailing words\r\n", "1000 " + home},
    };
    for (const auto& entry : cases) {
        vesk::Preferences preferences;
        preferences.updateCheck = false;
        EXPECT_TRUE(preferences.fromString(entry.text));
        EXPECT_EQ(values(preferences), entry.values) << entry.text;
    }
}

TEST_F(PreferencesTest, WrittenTextReadsBackTheSame)
{
    vesk::Preferences written;
    written.autoTextureReload = false;
    written.defaultWatermark = true;
    written.defaultTangentMethod = 3;
    written.outputDirectory = "/folder with blanks/and more";
    std::string text;
    ASSERT_TRUE(written.toString(text));
    vesk::Preferences read;
    ASSERT_TRUE(read.fromString(text));
    EXPECT_EQ(values(read), values(written));
}

} // namespace
