#pragma once

#include <string>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"

namespace corvane_test {

// Whether the running test's picture is wanted: the test has failed, or
// CORVANE_KEEP_PICTURES is set (to look at pictures of passing tests). A
// fixture asks before it reads a picture back.
bool failurePictureWanted();
// Where the picture of the running test goes: beside the test log
// (Testing/Temporary under the build folder), named after the test.
std::string failurePicturePath();
// Writes the picture there when it is wanted (making the folder when run
// outside ctest) and prints the path.
void writeFailurePicture(const vesk::SmartReference<vesk::Image>& picture);

} // namespace corvane_test
