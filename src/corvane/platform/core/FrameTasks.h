#pragma once

namespace vesk {

// Work the frame loop does once every frame, whether the window is key or
// not, added by a service once it has work to do: the loop names no service
// itself, so a program that never uses one does not link it, nor the shared
// libraries it calls. Main thread only.
class FrameTasks
{
public:
    using Task = void (*)();

    // Adds the task; a task added before is not added again.
    static void add(Task task);
    // Runs every task added, in the order they were added; a task added by
    // one running runs after the others, in the same pass.
    static void run();
};

} // namespace vesk
