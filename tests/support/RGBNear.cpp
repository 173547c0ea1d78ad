/*
 * Checks R, G and B only, each against the absolute tolerance plus 3% of the expected value; with
 * expected 2.0 and tolerance 0.01, 2.07 passes.
 */
#include "support/RGBNear.h"

#include <cmath>

namespace corvane_test {

bool rgbNear(const float* actual, const float* expected, float tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::fabs(actual[c] - expected[c]) > tolerance + 0.03f * std::fabs(expected[c]))
            return false;
    return true;
}

} // namespace corvane_test
