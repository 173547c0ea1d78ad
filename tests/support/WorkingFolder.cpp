/*
 * Switches the working folder for an object's lifetime, restoring the one saved at construction.
 */
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace corvane_test {

WorkingFolder::WorkingFolder(const std::string& folder) : mPrevious(getcwd(nullptr, 0))
{
    EXPECT_EQ(chdir(folder.c_str()), 0);
}

WorkingFolder::~WorkingFolder()
{
    EXPECT_EQ(chdir(mPrevious), 0);
    // getcwd allocated this buffer, so it is freed here.
    free(mPrevious);
}

} // namespace corvane_test
