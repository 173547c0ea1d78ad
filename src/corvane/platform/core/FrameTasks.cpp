#include "corvane/platform/core/FrameTasks.h"

#include <algorithm>
#include <vector>

namespace vesk {

namespace {

std::vector<FrameTasks::Task>& tasks()
{
    static std::vector<FrameTasks::Task> sTasks;
    return sTasks;
}

} // namespace

void FrameTasks::add(Task task)
{
    std::vector<Task>& added = tasks();
    if (std::find(added.begin(), added.end(), task) == added.end())
        added.push_back(task);
}

void FrameTasks::run()
{
    for (Task task : tasks())
        task();
}

} // namespace vesk
