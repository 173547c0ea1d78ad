/*
 * Checks Input, the per-frame state of keys, mouse, typed text and dropped files. Events change it
 * between frames. finalize then derives the frame's edges and motion, the frame's readers look at
 * them, and prepare clears them for the next events. Keys get pressed and released only from a
 * change of down between frames, while mouse buttons keep edges their events set directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/Input.h"

using vesk::Input;

TEST(Input, ClickBetweenFramesShowsBothEdges)
{
    Input input;
    // A click shorter than a frame: down ends false, but the edges the events set survive
    // finalize, so the frame still sees the click.
    input.mouse.left.down = true;
    input.mouse.left.pressed = true;
    input.mouse.left.down = false;
    input.mouse.left.released = true;
    input.finalize();
    EXPECT_FALSE(input.mouse.left.down);
    EXPECT_TRUE(input.mouse.left.pressed);
    EXPECT_TRUE(input.mouse.left.released);
    // anyReleased gathers the frame's released edges.
    EXPECT_TRUE(input.anyReleased);
    input.prepare();
    EXPECT_FALSE(input.mouse.left.pressed);
    EXPECT_FALSE(input.mouse.left.released);
    EXPECT_FALSE(input.anyReleased);
}

TEST(Input, KeyEdgesFollowDownAcrossFrames)
{
    Input input;
    // Pressed and let go between two frames: keys report only down, no trace.
    input.keys[Input::KEY_A].down = true;
    input.keys[Input::KEY_A].down = false;
    input.finalize();
    EXPECT_FALSE(input.keys[Input::KEY_A].pressed);
    EXPECT_FALSE(input.anyReleased);
    input.prepare();

    struct Frame { bool down, pressed, released; };
    // The first frame with the key down reports pressed and held frames report nothing. The first
    // frame up reports released, and anyReleased follows that edge.
    const Frame frames[] = {{true, true, false}, {true, false, false}, {true, false, false}, {false, false, true},
                            {false, false, false}};
    for (const Frame& frame : frames) {
        input.keys[Input::KEY_A].down = frame.down;
        input.finalize();
        EXPECT_EQ(input.keys[Input::KEY_A].pressed, frame.pressed);
        EXPECT_EQ(input.keys[Input::KEY_A].released, frame.released);
        EXPECT_EQ(input.anyReleased, frame.released);
        input.prepare();
    }
}

TEST(Input, MotionIsMeasuredFromLastPrepare)
{
    Input input;
    input.mouse.x = 10;
    input.mouse.y = 20;
    input.finalize();
    // Before any prepare the last position is 0, 0, so the first motion is the position itself.
    EXPECT_EQ(input.mouse.dx, 10);
    EXPECT_EQ(input.mouse.dy, 20);
    input.prepare();
    input.mouse.x = 7;
    input.finalize();
    // prepare kept 10, 20; x moved to 7 and y stayed.
    EXPECT_EQ(input.mouse.dx, -3);
    EXPECT_EQ(input.mouse.dy, 0);
    input.mouse.wheel = 5;
    // prepare moves the wheel into lastMouse and zeroes it, so each frame's wheel is counted from
    // 0.
    input.prepare();
    EXPECT_EQ(input.mouse.wheel, 0);
    EXPECT_EQ(input.lastMouse.wheel, 5);
}

TEST(Input, TextKeepsThe127FirstPrintableCharacters)
{
    Input input;
    // A newline and 127 are not printable and are dropped, so the text starts with 'a'.
    input.addText('\n');
    input.addText(127);
    for (int i = 0; i < 130; ++i)
        input.addText(static_cast<char>('a' + i % 26));
    // Of 130 letters, the first 127 are kept and the rest dropped.
    EXPECT_EQ(std::string(input.text).size(), 127u);
    EXPECT_EQ(input.text[0], 'a');
    input.prepare();
    EXPECT_EQ(input.text[0], 0);
}

TEST(Input, DropsKeepOrderAndAreFreedByPrepare)
{
    Input input;
    // Drops form a linked list in arrival order, and positions of -1 are stored as given.
    input.addFile("/a/first.obj", 3, 4);
    input.addFile("/b/second.cvscene", -1, -1);
    ASSERT_NE(input.drops, nullptr);
    EXPECT_STREQ(input.drops->path, "/a/first.obj");
    EXPECT_EQ(input.drops->x, 3);
    ASSERT_NE(input.drops->next, nullptr);
    EXPECT_STREQ(input.drops->next->path, "/b/second.cvscene");
    EXPECT_EQ(input.drops->next->y, -1);
    EXPECT_EQ(input.drops->next->next, nullptr);
    input.prepare();
    // prepare frees the list and leaves its head null.
    EXPECT_EQ(input.drops, nullptr);
}

TEST(Input, KeyNames)
{
    // 86 lies past the last named key and, like 1000, gives an empty string rather than null.
    const struct { uint32_t key; const char* name; } cases[] = {
        {0, "Nil"}, {1, "Escape"}, {8, "Cmd"}, {12, "Backspace"}, {15, "\\"}, {23, "Del"}, {31, "Right"},
        {32, "F1"}, {43, "F12"}, {44, "0"}, {53, "9"}, {54, "A"}, {79, "Z"}, {80, "="}, {85, "."}, {86, ""},
        {1000, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Input::getKeyName(c.key), c.name) << c.key;
}

TEST(Input, AnyPressedTestsHeldButtons)
{
    Input::MouseState mouse;
    // anyPressed reads the down flags, not the pressed edges, so a pressed edge alone gives false.
    EXPECT_FALSE(mouse.anyPressed());
    mouse.middle.pressed = true;
    EXPECT_FALSE(mouse.anyPressed());
    mouse.right.down = true;
    EXPECT_TRUE(mouse.anyPressed());
}

TEST(Input, ReleaseAllLetsGoOfHeldKeysAndButtons)
{
    // Between frames (focus lost while events are read) and in the middle
    // of one (a modal panel ends while the GUI updates): both show the
    // releases to the frame's readers.
    for (const bool duringFrame : {false, true}) {
        SCOPED_TRACE(duringFrame ? "during a frame" : "between frames");
        Input input;
        input.keys[Input::KEY_SHIFT].down = true;
        input.mouse.middle.down = true;
        input.finalize();
        input.prepare();
        if (duringFrame) {
            input.finalize();
            // The releases come after finalize, so releaseAll must set the edges itself for the
            // rest of this frame.
            input.releaseAll();
        } else {
            // Before finalize, and the frame's readers must see the same edges as in the other
            // order.
            input.releaseAll();
            input.finalize();
        }
        EXPECT_TRUE(input.keys[Input::KEY_SHIFT].released);
        EXPECT_TRUE(input.mouse.middle.released);
        EXPECT_TRUE(input.anyReleased);
        EXPECT_FALSE(input.keys[Input::KEY_A].released);
        EXPECT_FALSE(input.mouse.left.released);
        input.prepare();
        input.finalize();
        // The next frame no longer reports the release.
        EXPECT_FALSE(input.keys[Input::KEY_SHIFT].released);
        EXPECT_FALSE(input.anyReleased);
    }
    Input idle;
    idle.finalize();
    idle.releaseAll();
    EXPECT_FALSE(idle.anyReleased) << "nothing held, nothing released";
}
