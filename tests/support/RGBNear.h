#pragma once

namespace corvane_test {

// Whether an RGB value is within tolerance (absolute plus relative, for the
// packed float format's few mantissa bits) of the expected one.
bool rgbNear(const float* actual, const float* expected, float tolerance = 0.01f);

} // namespace corvane_test
