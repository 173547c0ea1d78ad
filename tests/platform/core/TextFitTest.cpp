#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corvane/platform/core/TextFit.h"
#include "corvane/platform/core/TextWrap.h"
#include "corvane/platform/core/Utf8.h"
#include "support/MessageBoxRecorder.h"
#include "support/RepeatedText.h"

using corvane_test::withoutLineFeeds;
using vesk::TextFit;

namespace {

using corvane_test::repeated;

constexpr uint32_t WIDTH = 84;
constexpr uint32_t LINES = 24;

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

size_t characters(const std::string& text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !vesk::Utf8::continues(c); }));
}

} // namespace

// A path too long for the box keeps its start, as much of it as fits, and
// its file name; nothing else of the text is lost.
TEST(TextFit, ALongPathLosesItsMiddleAndKeepsItsStartAndFileName)
{
    const std::string folders = repeated("d123456789/", 400);
    const std::string wide = "caf\xC3\xA9-\xE2\x82\xAC-\xF0\x9F\x98\x80/";
    const struct {
        const char* what;
        std::string start;  // the text up to the path's middle, from its first '/' the path's
        std::string middle;
        std::string name;   // the path's end, from its last '/'
        std::string after;  // the text after the path
    } cases[] = {
        // 4,026 characters of path, as a scene in 400 folders.
        {"many folders", "The scene could not be opened from \"/home/u/", folders, "/scene.cvscene",
         "\": No such file or directory. The scene is unchanged."},
        {"one very long folder name", "Read \"/srv/", std::string(3000, 'f') + "/", "/model.obj", "\": no model."},
        {"a very long file name", "Read \"/srv/", folders, "/" + std::string(255, 'n') + ".obj", "\": no model."},
        {"characters of two, three and four bytes", "Read \"/home/", repeated(wide, 300), "/sc\xC3\xA8ne.obj",
         "\": gone."},
        {"blanks in the folders", "Read \"/home/John Smith/", repeated("My Scenes/", 6) + folders,
         "/My Scene \xC3\xA9.obj", "\": gone."},
        {"folders named with blanks, as on a desktop", "The Wavefront OBJ could not be imported from \"/home/u/",
         repeated("My Project 00 part part part/", 70), "/scene.obj",
         "\": No such file or directory. The scene is unchanged."},
        {"folders of blanks only", "Read \"/home/u/", repeated("    /", 500), "/   .obj", "\": gone."},
        {"quotes in the folders", "Read \"/home/u/", repeated("the \"best\" one/", 150), "/\"a\".obj", "\": gone."},
        {"the path on a line of its own", "The capture could not be written to\n/out/", folders, "/frame 0001.png",
         "\nIt is not written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The middle ends with its last '/', which stays with the file name.
        const std::string middle = c.middle.substr(0, c.middle.size() - 1);
        const std::string end = c.name + c.after;
        const std::string text = c.start + middle + end;
        const size_t pathStart = c.start.find('/');
        const size_t pathLength = c.start.size() - pathStart + middle.size() + c.name.size();
        bool shortened = false;
        const std::string fitted = TextFit::fit(text, pathStart, pathLength, WIDTH, LINES, shortened);
        EXPECT_TRUE(shortened);
        const std::vector<std::string> lines = linesOf(fitted);
        EXPECT_LE(lines.size(), LINES);
        for (const std::string& line : lines)
            EXPECT_LE(characters(line), WIDTH) << line;
        EXPECT_EQ(vesk::Utf8::valid(fitted), fitted) << "no character is split";

        // Line feeds of the text stand only before and after the path.
        const std::string joined = withoutLineFeeds(fitted);
        const size_t dots = joined.find("...");
        ASSERT_NE(dots, std::string::npos);
        EXPECT_EQ(joined.substr(dots + 3), withoutLineFeeds(end));
        const size_t keptEnd = dots + static_cast<size_t>(std::count(c.start.begin(), c.start.end(), '\n'));
        EXPECT_EQ(withoutLineFeeds(text.substr(0, keptEnd)), joined.substr(0, dots)) << "the start, as it was";
        EXPECT_GT(keptEnd, c.start.size()) << "more than the words before the path";
        // One more character of the start would not fit.
        const std::string longer =
            text.substr(0, vesk::TextWrap::pastCharacters(text, keptEnd, text.size(), 1)) + "..." + end;
        EXPECT_GT(linesOf(vesk::TextWrap::wrap(longer, WIDTH)).size(), LINES) << "as much of the start as fits";
    }
}

// A file name too long for the box even alone keeps its end; the words
// before the path and after it stay whole.
TEST(TextFit, AFileNameTooLongForTheBoxKeepsItsEndAndTheWordsAroundIt)
{
    const std::string before = "The model could not be imported from \"";
    const std::string after = "\": File name too long. The scene is unchanged.";
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"one long name", "/srv/" + std::string(3000, 'n') + ".obj"},
        {"a long name of three-byte characters after folders",
         "/home/u/" + repeated("d/", 50) + repeated("\xE6\x97\xA5", 2500) + ".obj"},
        {"a long name of blanks", "/home/u/" + std::string(3000, ' ') + ".obj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = before + c.path + after;
        bool shortened = false;
        const std::string fitted = TextFit::fit(text, before.size(), c.path.size(), WIDTH, LINES, shortened);
        EXPECT_TRUE(shortened);
        EXPECT_LE(linesOf(fitted).size(), LINES);
        EXPECT_EQ(vesk::Utf8::valid(fitted), fitted) << "no character is split";
        const std::string joined = withoutLineFeeds(fitted);
        ASSERT_EQ(joined.substr(0, before.size() + 3), before + "...");
        ASSERT_GE(joined.size(), before.size() + 3 + after.size());
        ASSERT_EQ(joined.substr(joined.size() - after.size()), after);
        const std::string tail = joined.substr(before.size() + 3, joined.size() - before.size() - 3 - after.size());
        ASSERT_GT(tail.size(), 4u);
        EXPECT_EQ(c.path.substr(c.path.size() - tail.size()), tail) << "the name's end";
        // One more character of the name would not fit.
        size_t more = c.path.size() - tail.size();
        do {
            --more;
        } while (more > 0 && vesk::Utf8::continues(c.path[more]));
        const std::string longer = before + "..." + c.path.substr(more) + after;
        EXPECT_GT(linesOf(vesk::TextWrap::wrap(longer, WIDTH)).size(), LINES) << "as much of the name as fits";
    }
}

// What fits is only broken into lines; what has no path to shorten, or is
// too tall even so, ends after the last line that fits.
TEST(TextFit, ATextTooTallForItsLinesEndsAfterTheLastThatFits)
{
    std::string manyLines;
    for (int i = 1; i <= 60; ++i)
        manyLines += "Line " + std::to_string(i) + " of a long report.\n";
    const std::string folders = repeated("d123456789/", 400);
    const struct {
        const char* what;
        std::string text;
        bool shortened;
        std::string last;  // the last line shown
    } cases[] = {
        {"short", "Short.", false, "Short."},
        {"exactly as many lines as fit", repeated("line\n", LINES - 1) + "last", false, "last"},
        {"one line more", repeated("line\n", LINES) + "last", true, "line..."},
        {"many lines", manyLines, true, "Line 24 of a long report...."},
        {"one long word of two-byte characters", repeated("\xC3\xA9", WIDTH * 30), true,
         repeated("\xC3\xA9", WIDTH - 3) + "..."},
        {"many lines, then a path", manyLines + "/srv/" + folders + "a.obj", true, "Line 24 of a long report...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool shortened = !c.shortened;
        const size_t pathStart = c.text.find("/srv/");
        const size_t pathLength = pathStart == std::string::npos ? 0 : c.text.size() - pathStart;
        const std::string fitted = TextFit::fit(c.text, pathStart, pathLength, WIDTH, LINES, shortened);
        EXPECT_EQ(shortened, c.shortened);
        const std::vector<std::string> lines = linesOf(fitted);
        EXPECT_LE(lines.size(), LINES);
        EXPECT_EQ(lines.back(), c.last);
        EXPECT_EQ(vesk::Utf8::valid(fitted), fitted);
        if (!c.shortened) {
            EXPECT_EQ(fitted, vesk::TextWrap::wrap(c.text, WIDTH));
        }
    }
}
