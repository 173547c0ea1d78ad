/*
 * SetUp gets the process's shared GL context and device, or stops the test with the recorded
 * reason, then resets device state for the case. TearDown checks that no GL error was left.
 */
#include "support/GLTest.h"

#include <epoxy/gl.h>

#include "support/GLTestEnvironment.h"

namespace corvane_test {

void GLTest::SetUp()
{
    ASSERT_TRUE(GLTestEnvironment::acquire()) << GLTestEnvironment::failure();
    GLTestEnvironment::startCase();
}

void GLTest::TearDown()
{
    if (GLTestEnvironment::deviceCreated()) {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the test left a GL error behind";
    }
}

} // namespace corvane_test
