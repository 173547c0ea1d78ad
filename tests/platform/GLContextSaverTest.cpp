/*
 * Tests that GLContextSaver remembers the GL context that is current when it is made. On leaving
 * scope it makes that context current again with its window. When no context was current at its
 * making, it leaves alone a context made current later. Both tests share one hidden window and
 * context from testContext.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "corvane/platform/GLContextSaver.h"

using vesk::GLContextSaver;

namespace {

// One window and context per process: tearing a context down makes the leak
// checker report the driver's own allocations.
struct TestContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

const TestContext& testContext()
{
    // Made once on the first call, as a function-local static. If the video subsystem, the window
    // or the context fails, context stays null and each test stops at its ASSERT with SDL's error
    // text.
    static const TestContext made = [] {
        TestContext c;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return c;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
        c.window = SDL_CreateWindow("context", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (c.window)
            c.context = SDL_GL_CreateContext(c.window);
        return c;
    }();
    return made;
}

} // namespace

TEST(GLContextSaver, MakesTheRememberedContextCurrentAgain)
{
    const TestContext& c = testContext();
    ASSERT_NE(c.context, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(c.window, c.context), 0);
    {
        GLContextSaver saver;
        // A panel or box may leave another context current, or none.
        SDL_GL_MakeCurrent(c.window, nullptr);
        EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    }
    EXPECT_EQ(SDL_GL_GetCurrentContext(), c.context);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), c.window);
}

TEST(GLContextSaver, LeavesTheContextAloneWhenNoneWasCurrent)
{
    const TestContext& c = testContext();
    ASSERT_NE(c.context, nullptr) << SDL_GetError();
    SDL_GL_MakeCurrent(c.window, nullptr);
    {
        GLContextSaver saver;
        // The check after the scope shows the saver does not clear this context on its way out.
        SDL_GL_MakeCurrent(c.window, c.context);
    }
    EXPECT_EQ(SDL_GL_GetCurrentContext(), c.context);
}
