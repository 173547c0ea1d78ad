/*
 * Checks GLContextSaver as a scope guard: it remembers the current SDL GL context and window when
 * built and makes them current again when destroyed, whatever happened inside the scope. GLTest
 * supplies a window with a current context, which SetUp records for comparison.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "corvane/platform/services/GLContextSaver.h"
#include "support/GLTest.h"

using vesk::GLContextSaver;

namespace {

class GLContextSaverTest : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        mWindow = SDL_GL_GetCurrentWindow();
        mContext = SDL_GL_GetCurrentContext();
        ASSERT_NE(mContext, nullptr);
    }

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
};

} // namespace

TEST_F(GLContextSaverTest, MakesTheRememberedContextCurrentAgain)
{
    {
        GLContextSaver saver;
        // A panel or box may leave another context current, or none.
        SDL_GL_MakeCurrent(mWindow, nullptr);
        EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    }
    EXPECT_EQ(SDL_GL_GetCurrentContext(), mContext);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), mWindow);
}

// When no context was current at construction, the saver does not undo a context made current
// inside its scope.
TEST_F(GLContextSaverTest, LeavesTheContextAloneWhenNoneWasCurrent)
{
    SDL_GL_MakeCurrent(mWindow, nullptr);
    {
        GLContextSaver saver;
        SDL_GL_MakeCurrent(mWindow, mContext);
    }
    EXPECT_EQ(SDL_GL_GetCurrentContext(), mContext);
}
