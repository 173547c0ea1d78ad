/*
 * Writes one small picture twice, once with CORVANE_KEEP_PICTURES unset and once with it set to 1,
 * and checks after each write whether a file exists at failurePicturePath.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/image/Image.h"
#include "cpr/src/PixelFormat.h"
#include "support/FailurePicture.h"
#include "support/ScopedEnvironment.h"

namespace {

// A passing test leaves a picture only while pictures are asked to be kept.
TEST(FailurePicture, APassingTestKeepsItsPictureOnlyWhenAskedTo)
{
    const vesk::SmartReference<vesk::Image> picture =
        vesk::Image::create(vesk::ImageDesc(4, 2, cpr::PIXEL_FORMAT_BGRA8));
    ASSERT_TRUE(picture);
    const std::string path = corvane_test::failurePicturePath();
    for (const bool keep : {false, true}) {
        // Removing the file first keeps a file from the keeping pass, or from an earlier run, from
        // passing the next check.
        std::remove(path.c_str());
        corvane_test::ScopedEnvironment environment;
        if (keep)
            environment.set("CORVANE_KEEP_PICTURES", "1");
        else
            environment.unset("CORVANE_KEEP_PICTURES");
        EXPECT_EQ(corvane_test::failurePictureWanted(), keep);
        corvane_test::writeFailurePicture(picture);
        EXPECT_EQ(vesk::FileQuery::exists(path.c_str()), keep);
    }
    std::remove(path.c_str());
}

} // namespace
