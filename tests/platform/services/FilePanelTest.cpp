/*
 * Checks FilePanel, which runs zenity as a child program to let the user pick files and turns what
 * it prints into a list of paths. Two static helpers are checked directly: extensionPattern builds
 * a glob that ignores case, and plainName cuts a suggested name down to a bare name. The other
 * tests put a fake zenity in place with FakePrograms, run the panel, and compare three things: the
 * arguments zenity received, the paths returned, and the lines caught by LogRecorder. The cases
 * cover exit status, the shape of the output, a missing program, and locales in which zenity
 * itself mangles non-ASCII text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/platform/services/FilePanel.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/ScopedEnvironment.h"

using corvane_test::FakePrograms;
using corvane_test::LogRecorder;
using corvane_test::ScopedEnvironment;
using vesk::FilePanel;

// Each letter becomes a bracket of its lower and upper case and digits stay bare, so "3ds" gives
// "*.3[dD][sS]". A '?' is bracketed on its own, so it matches a literal question mark rather than
// any character. An empty extension leaves just "*.".
TEST(FilePanel, ExtensionPatternsMatchAnyCaseAndNothingElse)
{
    const struct { const char* extension; const char* pattern; } cases[] = {
        {"png", "*.[pP][nN][gG]"}, {"3ds", "*.3[dD][sS]"}, {"cvscene", "*.[cC][vV][sS][cC][eE][nN][eE]"},
        {"???", "*.[?][?][?]"}, {"", "*."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePanel::extensionPattern(c.extension), c.pattern);
}

// Only the part after the last '/' survives, and then leading '.' and '-' are stripped, so "--.-x"
// gives "x". Both "dir/" and ".." leave nothing. A backslash is kept as an ordinary character, and
// null input yields an empty string.
TEST(FilePanel, SuggestedNamesAreReducedToPlainNames)
{
    const struct { const char* name; const char* plain; } cases[] = {
        {"Bricks", "Bricks"},     {"Old Bricks.cvmat", "Old Bricks.cvmat"}, {"a/b/c", "c"},
        {"../../etc/passwd", "passwd"}, {"-rf", "rf"}, {".hidden", "hidden"}, {"--.-x", "x"},
        {"dir/", ""}, {"..", ""},  {"a\\b", "a\\b"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePanel::plainName(c.name), c.plain) << c.name;
    EXPECT_EQ(FilePanel::plainName(nullptr), "");
}

// One recorded run shows how the setters map onto arguments. The title becomes --title=, and each
// added option is passed as given. A type list becomes one --file-filter holding a name, '|', and
// its patterns. The suggested name is reduced by plainName ("../-x y" to "x y") and joined to the
// start folder in --filename. Spaces stay inside a single argument.
TEST(FilePanel, BuildsOneArgumentPerOption)
{
    FakePrograms programs;
    programs.addRecorder("zenity", 0, "/a/b.png\n");
    FilePanel panel("Pick");
    panel.addOption("--multiple");
    panel.setSuggestedName("../-x y");
    panel.setStartFolder("/start/here");
    panel.setTypes(vesk::FileType::TYPE_TIF);
    std::vector<std::string> chosen;
    ASSERT_TRUE(panel.run(chosen));
    EXPECT_EQ(programs.arguments("zenity"),
              (std::vector<std::string>{"--file-selection", "--title=Pick", "--multiple",
                                        "--file-filter=TIFF Image | *.[tT][iI][fF] *.[tT][iI][fF][fF]",
                                        "--filename=/start/here/x y"}));
    EXPECT_EQ(chosen, std::vector<std::string>{"/a/b.png"});
}

// The rows trace how run reads zenity's exit status and stdout. Status 0 gives one path per line,
// a missing final newline still counts, and relative lines are dropped. Empty output or a lone
// newline returns false. Status 1 is a silent cancel even when there is output, while any other
// status also cancels but logs the status.
TEST(FilePanel, AnswersOfZenity)
{
    const struct { int status; const char* output; bool confirmed; std::vector<std::string> chosen; const char* logged; } cases[] = {
        {0, "/a/one.png\n", true, {"/a/one.png"}, nullptr},
        {0, "/a/one.png\n/b/two words.png\n", true, {"/a/one.png", "/b/two words.png"}, nullptr},
        {0, "/no/newline.png", true, {"/no/newline.png"}, nullptr},
        {0, "relative.png\n/abs.png\n", true, {"/abs.png"}, nullptr},
        {0, "", false, {}, nullptr},
        {0, "\n", false, {}, nullptr},
        {1, "/a/one.png\n", false, {}, nullptr},
        {5, "", false, {}, "the file panel ended with status 5"},
        {255, "", false, {}, "the file panel ended with status 255"},
    };
    for (const auto& c : cases) {
        // A fresh FakePrograms and LogRecorder for each row keep one row's recorded run and log
        // lines out of the next row's checks.
        FakePrograms programs;
        programs.addRecorder("zenity", c.status, c.output);
        LogRecorder log;
        std::vector<std::string> chosen;
        EXPECT_EQ(FilePanel("t").run(chosen), c.confirmed) << c.status << " " << c.output;
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(log.lines(), c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
    }
}

// The recorder is also given a warning text. For status 255 the log line carries that text after a
// colon, trimmed of its surrounding newlines. A cancel (status 1) or a success logs nothing, so
// the text is dropped.
TEST(FilePanel, WhatZenitySaysIsLoggedWithAFailureOnly)
{
    const std::string warning = "\n(zenity:77): dconf-WARNING **: 18:17:21.073: failed to commit changes to dconf\n";
    const struct { int status; const char* output; bool confirmed; std::string logged; } cases[] = {
        {255, "", false, "the file panel ended with status 255: (zenity:77): dconf-WARNING **: 18:17:21.073: "
                         "failed to commit changes to dconf"},
        {1, "", false, ""},
        {0, "/a/one.png\n", true, ""},
    };
    for (const auto& c : cases) {
        FakePrograms programs;
        programs.addRecorder("zenity", c.status, c.output, warning);
        LogRecorder log;
        std::vector<std::string> chosen;
        EXPECT_EQ(FilePanel("t").run(chosen), c.confirmed) << c.status;
        EXPECT_EQ(log.lines(), c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logged});
    }
}

// With no zenity to be found, run returns false, leaves the list empty, and logs the start failure
// together with the system's error text.
TEST(FilePanel, MissingZenityIsLoggedAndCancels)
{
    FakePrograms noPrograms;
    LogRecorder log;
    std::vector<std::string> chosen;
    EXPECT_FALSE(FilePanel("t").run(chosen));
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(log.contains("could not start zenity: No such file or directory"));
}

// Every path, start folder and locale must give back the chosen path byte for byte, with nothing
// logged. The fake zenity refuses non-ASCII arguments and replaces non-ASCII output bytes with '?'
// unless `locale charmap` reports UTF-8. So for the non-ASCII paths the test can pass only when
// zenity sees a UTF-8 character set, whatever the program's own variables hold.
TEST(FilePanel, AChosenPathComesBackWholeWhateverTheProgramsLocale)
{
    // The program's LC_ALL, LC_CTYPE and LANG (null: unset): the character
    // set is not UTF-8, a UTF-8 locale that is not installed (C), or one
    // that is.
    const struct { const char* all; const char* ctype; const char* lang; } locales[] = {
        {"C", nullptr, "C.UTF-8"}, {nullptr, "POSIX", "C.UTF-8"}, {nullptr, nullptr, "xx_YY.UTF-8"},
        {nullptr, nullptr, "C.UTF-8"},
    };
    const std::string paths[] = {
        "/home/Jos\xC3\xA9/mod\xC3\xA8le \xE2\x82\xAC.obj",
        "/tmp/\xE6\x97\xA5\xE6\x9C\xAC/\xE6\xA8\xA1\xE5\x9E\x8B.dae",
        "/plain/two words.fbx",
    };
    for (const std::string& path : paths) {
        // The panel opens in the chosen file's folder, or in one of plain letters.
        const std::string folders[] = {path.substr(0, path.rfind('/')), "/plain"};
        for (const std::string& folder : folders) {
            for (const auto& l : locales) {
                FakePrograms programs;
                // As zenity does: outside a UTF-8 locale an argument its
                // character set cannot hold is refused, and the chosen path
                // is printed with '?' for each byte it cannot hold.
                programs.add("zenity", "if [ \"$(/usr/bin/locale charmap)\" != UTF-8 ]; then\n"
                                       "  for a in \"$@\"; do\n"
                                       "    if printf '%s' \"$a\" | LC_ALL=C /usr/bin/grep -q '[^ -~]'; then\n"
                                       "      echo 'This option is not available.' >&2; exit 255\n"
                                       "    fi\n"
                                       "  done\n"
                                       "  printf '%s\\n' '" + path + "' | LC_ALL=C /usr/bin/tr -c '\\n -~' '?'\n"
                                       "else\n"
                                       "  printf '%s\\n' '" + path + "'\n"
                                       "fi\n");
                // Each of the three variables is set from the row, or unset where the row holds
                // null.
                ScopedEnvironment environment;
                environment.assign("LC_ALL", l.all);
                environment.assign("LC_CTYPE", l.ctype);
                environment.assign("LANG", l.lang);
                LogRecorder log;
                FilePanel panel("Import Mesh");
                panel.setStartFolder(folder);
                std::vector<std::string> chosen;
                // Names the path, the folder and all three locale values in every failure message,
                // printing null values as such.
                const std::string where = path + " from " + folder + " " + testing::PrintToString(l.all) + " " +
                                          testing::PrintToString(l.ctype) + " " + testing::PrintToString(l.lang);
                EXPECT_TRUE(panel.run(chosen)) << where;
                EXPECT_EQ(chosen, std::vector<std::string>{path}) << where;
                EXPECT_EQ(log.lines(), std::vector<std::string>{}) << where;
            }
        }
    }
}
