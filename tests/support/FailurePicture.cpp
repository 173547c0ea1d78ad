/*
 * Keeps a test's last frame as a PNG named suite.test under the build folder's Testing/Temporary,
 * when the test has failed or CORVANE_KEEP_PICTURES is set at all.
 */
#include "support/FailurePicture.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "corvane/platform/image/ImageLoader.h"

namespace corvane_test {

bool failurePictureWanted()
{
    return testing::Test::HasFailure() || std::getenv("CORVANE_KEEP_PICTURES");
}

std::string failurePicturePath()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(CORVANE_BINARY_DIR) + "/Testing/Temporary/" + info->test_suite_name() + "." + info->name() +
        ".png";
}

void writeFailurePicture(const vesk::SmartReference<vesk::Image>& picture)
{
    // Checks again whether the picture is wanted, so callers need not.
    if (!picture || !failurePictureWanted())
        return;
    // mkdir makes one level at a time, so both are made in order; their failure on an existing
    // folder is ignored.
    mkdir((std::string(CORVANE_BINARY_DIR) + "/Testing").c_str(), 0755);
    mkdir((std::string(CORVANE_BINARY_DIR) + "/Testing/Temporary").c_str(), 0755);
    const std::string path = failurePicturePath();
    if (vesk::ImageLoader::writeFile(picture, path.c_str()))
        std::printf("picture of the test: %s\n", path.c_str());
}

} // namespace corvane_test
