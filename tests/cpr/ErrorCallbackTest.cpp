/*
 * Checks cpr::ErrorCallback, the process-wide sink that errors are reported to. The default sink
 * is installed from the start, and again whenever null is installed or the installed sink is
 * destroyed. report hands its fields on unformatted, while reportArgs formats printf-style and
 * cuts long results. unitPath trims a source path to the part from the library's directory on.
 * Each test reads what reached the sink back through an ErrorRecorder.
 */
#include <gtest/gtest.h>

#include <string>

#include "cpr/src/DefaultErrorCallback.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/RenderDesc.h"
#include "support/ErrorRecorder.h"

using cpr::ErrorCallback;
using corvane_test::ErrorRecorder;

namespace {

// A sink that only counts.
class CountingSink final : public ErrorCallback
{
public:
    // Counts each error it gets and keeps nothing else, so a test can see which sink a report
    // reached.
    void catchError(const cpr::Error&) override { ++mCount; }
    int mCount = 0;
};

} // namespace

TEST(ErrorCallback, TheDefaultSinkIsInstalledFromTheStart)
{
    EXPECT_EQ(ErrorCallback::getInstance(), &cpr::sDefaultErrorCallback);
    // It ignores what it gets.
    ErrorCallback::report("ignored", "file", "function", 1);
}

TEST(ErrorCallback, ReportPassesEveryFieldThroughUnchanged)
{
    ErrorRecorder recorder;
    // The message holds a % sign and a %s, yet it arrives exactly as given: report does not format
    // it.
    ErrorCallback::report("100% done %s", "cpr/src/Unit.cpp", "create", 42);
    ASSERT_EQ(recorder.reports().size(), 1u);
    const ErrorRecorder::Report& report = recorder.reports()[0];
    EXPECT_EQ(report.message, "100% done %s");
    EXPECT_EQ(report.file, "cpr/src/Unit.cpp");
    EXPECT_EQ(report.function, "create");
    EXPECT_EQ(report.line, 42);
}

TEST(ErrorCallback, ReportArgsCutsLongExpansions)
{
    const struct {
        size_t length;
        size_t delivered;
    } cases[] = {{0, 0}, {10, 10}, {4094, 4094}, {4095, 4095}, {4096, 4095}, {5000, 4095}};
    // Expansions of up to 4095 characters arrive whole, and an empty one arrives empty; 4096 and
    // 5000 characters are cut to their first 4095.
    for (const auto& test : cases) {
        ErrorRecorder recorder;
        const std::string text(test.length, 'x');
        ErrorCallback::reportArgs("%s", "file", "function", 7, text.c_str());
        ASSERT_EQ(recorder.reports().size(), 1u);
        EXPECT_EQ(recorder.reports()[0].message, text.substr(0, test.delivered)) << test.length;
    }
}

TEST(ErrorCallback, ReportArgsFormats)
{
    ErrorRecorder recorder;
    ErrorCallback::reportArgs("dimensions %ix%i exceed %i", "file", "valid", 3, 16385, 16, 16384);
    EXPECT_EQ(recorder.messages(), std::vector<std::string>{"dimensions 16385x16 exceed 16384"});
}

TEST(ErrorCallback, InstallingAndDestroyingSinks)
{
    CountingSink kept;
    {
        // Null installs the default sink.
        ErrorCallback::setInstance(&kept);
        ErrorCallback::setInstance(nullptr);
        EXPECT_EQ(ErrorCallback::getInstance(), &cpr::sDefaultErrorCallback);
    }
    {
        // Destroying the installed sink installs the default sink.
        CountingSink installed;
        ErrorCallback::setInstance(&installed);
        ErrorCallback::report("counted", "file", "function", 1);
        EXPECT_EQ(installed.mCount, 1);
    }
    EXPECT_EQ(ErrorCallback::getInstance(), &cpr::sDefaultErrorCallback);
    {
        // Destroying a sink that is not installed changes nothing.
        ErrorCallback::setInstance(&kept);
        { CountingSink other; }
        EXPECT_EQ(ErrorCallback::getInstance(), &kept);
        ErrorCallback::report("counted", "file", "function", 1);
        // kept counts only this report: installing it in the first block and then replacing it
        // reported nothing to it.
        EXPECT_EQ(kept.mCount, 1);
    }
    // Puts the default sink back so that no later test reports to kept.
    ErrorCallback::setInstance(nullptr);
}

TEST(ErrorCallback, LibraryReportsNameTheirUnitFunctionAndLine)
{
    ErrorRecorder recorder;
    cpr::RenderDesc desc{};
    // A description asking for API_D3D9 is refused by valid(true) with exactly one report.
    desc.api = cpr::API_D3D9;
    EXPECT_FALSE(desc.valid(true));
    ASSERT_EQ(recorder.reports().size(), 1u);
    // The file comes as the unit path, from cpr/src/ on, not as the build's full path.
    EXPECT_EQ(recorder.reports()[0].file, "cpr/src/RenderDesc.cpp");
    EXPECT_EQ(recorder.reports()[0].function, "valid");
    EXPECT_GT(recorder.reports()[0].line, 0);
}

TEST(ErrorCallback, UnitPathKeepsThePartFromTheLibraryOn)
{
    const struct {
        const char* path;
        const char* unit;
    } cases[] = {
        {"/home/me/corvane/src/cpr/src/Render.cpp", "cpr/src/Render.cpp"},
        {"/build/mycpr/src/cpr/src/opengl/GLDraw.cpp", "cpr/src/opengl/GLDraw.cpp"},
        {"Other.cpp", "Other.cpp"},
    };
    // In the second path, mycpr/src/ does not start the unit; it begins at cpr/src/opengl. A path
    // with no cpr/src/ in it comes back whole.
    for (const auto& test : cases)
        EXPECT_STREQ(ErrorCallback::unitPath(test.path), test.unit);
}
