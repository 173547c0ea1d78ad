#pragma once

#include <string>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"

namespace corvane_test {

// Where the picture of the running test goes when it fails: beside the test
// log (Testing/Temporary under the build folder), named after the test.
std::string failurePicturePath();
// Writes the picture there (making the folder when run outside ctest) and
// prints the path.
void writeFailurePicture(const vesk::SmartReference<vesk::Image>& picture);

} // namespace corvane_test
