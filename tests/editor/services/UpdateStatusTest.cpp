#include "corvane/editor/services/UpdateStatus.h"

#include <gtest/gtest.h>

#include <string>

using vesk::UpdateStatus;

namespace {

std::string describe(const UpdateStatus& status)
{
    return std::to_string(status.mNews) + " " + std::to_string(status.mUpdateVersion) + " [" + status.mNewsLink + "]";
}

TEST(UpdateStatus, ReadsKeysInAnyOrderAndStopsAtAMalformedValue)
{
    const struct {
        const char* text;
        const char* read;
    } cases[] = {
        {"", "0 0 []"},
        {"News 1 NewsLink https://a.test/n UpdateVersion 2041", "1 2041 [https://a.test/n]"},
        {"UpdateVersion\t2042\r\nNewsLink https://a.test/n\nNews 0\n", "0 2042 [https://a.test/n]"},
        // Without a version, the status is news only.
        {"News 1", "1 0 []"},
        // The package's host and paths are read over, value and all.
        {"UpdateHost News UpdatePathMac /pkg UpdatePathWin News News 1", "1 0 []"},
        {"UpdatePathMac News 1", "0 0 []"},
        // Unknown tokens are skipped; keys are case-sensitive.
        {"Hello there news 1 NEWS 1 updateversion 9 News 1", "1 0 []"},
        {"NewsLinks x NewsLink y", "0 0 [y]"},
        // A malformed value stops the reading; what came before stays.
        {"News 2 UpdateVersion 2042", "0 0 []"},
        {"News yes UpdateVersion 2042", "0 0 []"},
        {"UpdateVersion 2042 News true News 1", "0 2042 []"},
        {"News 1 UpdateVersion 4294967338 NewsLink x", "1 0 []"},
        {"UpdateVersion 2147483648 News 1", "0 0 []"},
        {"UpdateVersion 2147483647", "0 2147483647 []"},
        {"UpdateVersion -2147483648", "0 -2147483648 []"},
        {"UpdateVersion 2042abc News 1", "0 0 []"},
        {"UpdateVersion +2042 News 1", "0 0 []"},
        {"UpdateVersion 0x800 News 1", "0 0 []"},
        // A key at the end has no value: nothing more to read.
        {"News 1 UpdateVersion", "1 0 []"},
        // The last value given wins.
        {"NewsLink a NewsLink b UpdateVersion 1 UpdateVersion 2", "0 2 [b]"},
    };
    for (const auto& entry : cases) {
        UpdateStatus status;
        EXPECT_TRUE(status.read(entry.text)) << entry.text;
        EXPECT_EQ(describe(status), entry.read) << entry.text;
    }
}

TEST(UpdateStatus, NullTextIsNotRead)
{
    UpdateStatus status;
    status.mUpdateVersion = 7;
    EXPECT_FALSE(status.read(nullptr));
    EXPECT_EQ(describe(status), "0 7 []");
}

} // namespace
