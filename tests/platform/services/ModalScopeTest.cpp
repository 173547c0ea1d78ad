/*
 * Tests ModalScope against SDL's real event queue and a live Input. Each case starts with the
 * video subsystem up and the queue empty, pushes events, then reads back what survived. The cases
 * expect the end of a scope, or idle(), to drop queued input and window-system reports while
 * keeping window and quit events. They also expect a scope to mark held keys and buttons as
 * released in the Input given to setInput.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "corvane/platform/core/Input.h"
#include "corvane/platform/services/ModalScope.h"

// Last: the X11 headers it brings define plain names as macros.
#include <SDL_syswm.h>

using vesk::Input;
using vesk::ModalScope;

namespace {

class ModalScopeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Events can only be pushed and polled while the video subsystem is up; if it fails to
        // start, the case stops with SDL's reason.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Emptying the queue first means queuedTypes sees only what this case pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Cases point ModalScope at an Input on their own stack; clearing the pointer here keeps a
    // later case from writing into a destroyed object.
    void TearDown() override { ModalScope::setInput(nullptr); }

    static void push(Uint32 type)
    {
        // The queue copies a window-system report's message.
        SDL_SysWMmsg report = {};
        SDL_Event event = {};
        event.type = type;
        // Only a window-system report carries a message pointer; every other type leaves it null.
        event.syswm.msg = type == SDL_SYSWMEVENT ? &report : nullptr;
        SDL_PushEvent(&event);
    }

    static std::vector<Uint32> queuedTypes()
    {
        std::vector<Uint32> types;
        SDL_Event event;
        // Drains the whole queue in arrival order, so a case compares exactly what remained and
        // leaves the queue empty.
        while (SDL_PollEvent(&event))
            types.push_back(event.type);
        return types;
    }
};

} // namespace

TEST_F(ModalScopeTest, DropsInputThatArrivedMeanwhileAndKeepsWindowEvents)
{
    {
        // The filtering is checked only after the closing brace, so it is the end of the scope
        // that must drop the events pushed inside it.
        ModalScope modal;
        // The window system's reports (of the keys, among others) go with
        // the input.
        for (Uint32 type : {SDL_KEYDOWN, SDL_WINDOWEVENT, SDL_TEXTINPUT, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN,
                            SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP, SDL_SYSWMEVENT, SDL_FINGERDOWN, SDL_QUIT})
            push(type);
    }
    // Of the eleven types pushed, only the window event and quit are expected to remain, in the
    // order they were pushed.
    EXPECT_EQ(queuedTypes(), (std::vector<Uint32>{SDL_WINDOWEVENT, SDL_QUIT}));
}

TEST_F(ModalScopeTest, IdleDropsInputWhileTheHelperRuns)
{
    push(SDL_SYSWMEVENT);
    push(SDL_KEYDOWN);
    push(SDL_WINDOWEVENT);
    // idle() runs with a report, a key and a window event queued; only the window event may stay.
    ModalScope::idle();
    EXPECT_EQ(queuedTypes(), (std::vector<Uint32>{SDL_WINDOWEVENT}));
}

TEST_F(ModalScopeTest, ReleasesEveryHeldKeyAndButton)
{
    Input input;
    ModalScope::setInput(&input);
    input.keys[Input::KEY_CTRL].down = true;
    input.keys[Input::KEY_S].down = true;
    input.mouse.right.down = true;
    // The finalize and prepare pair before the scope ends the frame in which the keys went down,
    // so only the scope's changes feed the second finalize.
    input.finalize();
    input.prepare();
    { ModalScope modal; }
    input.finalize();
    EXPECT_FALSE(input.keys[Input::KEY_CTRL].down);
    EXPECT_TRUE(input.keys[Input::KEY_CTRL].released);
    EXPECT_TRUE(input.keys[Input::KEY_S].released);
    EXPECT_FALSE(input.mouse.right.down);
    EXPECT_TRUE(input.mouse.right.released);
    // The left button was never down, so it must not show as released: only what was held gets
    // released.
    EXPECT_FALSE(input.mouse.left.released);
    EXPECT_TRUE(input.anyReleased);
}
