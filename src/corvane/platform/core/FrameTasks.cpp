#include "corvane/platform/core/FrameTasks.h"

#include <algorithm>
#include <cstddef>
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
    // A task may add another as it runs, which moves the list: each is
    // looked up by its place, and one added meanwhile runs after the rest.
    const std::vector<Task>& added = tasks();
    for (size_t i = 0; i < added.size(); ++i)
        added[i]();
}

} // namespace vesk
