#pragma once

#include <gtest/gtest.h>

namespace corvane_test {

// The fixture of every test that uses GL: it gets the process's context and
// render device (GLTestEnvironment) or fails saying why, and checks after
// the test that GL raised no error.
class GLTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace corvane_test
