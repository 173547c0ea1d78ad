/*
 * Gives gtest assertions for float arrays, matrices and vectors that are within a tolerance, along
 * with NaN and infinity constants for tests.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "corvane/platform/core/matrix.h"
#include "corvane/platform/core/vect.h"

namespace corvane_test {

// A value no computation should give and no file should get in.
inline constexpr float sNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float sInf = std::numeric_limits<float>::infinity();

// Element-wise comparisons with a tolerance, reporting the first index that differs.
inline ::testing::AssertionResult floatsNear(const float* actual, const float* expected, unsigned count, float tolerance)
{
    for (unsigned i = 0; i < count; ++i) {
        // Written as a negated <=, so a NaN on either side fails, since every comparison with NaN
        // is false.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual[i] << ", expected " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult matrixNear(const vesk::matrix& actual, const vesk::matrix& expected,
                                             float tolerance = 1e-5f)
{
    // The 16 elements of m are compared in order, so the failure message gives an index from 0 to
    // 15.
    return floatsNear(actual.m, expected.m, 16, tolerance);
}

inline ::testing::AssertionResult vectNear(const vesk::vect& actual, const vesk::vect& expected,
                                           float tolerance = 1e-5f)
{
    // Copied into arrays so that element indices 0 to 3 name x, y, z and w.
    const float a[4] = {actual.x, actual.y, actual.z, actual.w};
    const float e[4] = {expected.x, expected.y, expected.z, expected.w};
    return floatsNear(a, e, 4, tolerance);
}

} // namespace corvane_test
