// Running other programs from a benchmark: the viewers and tools the
// comparisons start.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace corvane_bench {

// Whether an executable of that name is in a folder of PATH.
inline bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// The command under a virtual X server of its own with room for a 1280 x
// 720 window, at the given llvmpipe thread count, ended after ten minutes.
// The first program is timeout, the leader of a process group that holds
// them all.
inline std::vector<std::string> underXvfb(const std::string& threads, const std::vector<std::string>& command)
{
    std::vector<std::string> arguments = {"timeout", "600", "env", "LP_NUM_THREADS=" + threads,
                                          "xvfb-run", "-a", "-s", "-screen 0 1600x1200x24"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

// f3d on a model at 1280 x 720 with ambient occlusion and the panorama as
// its sky and lighting; the caller adds what it does then.
inline std::vector<std::string> f3dOpening(const std::string& model, const std::string& panorama)
{
    return {"f3d", model, "--resolution", "1280,720", "--ssao", "--hdri", panorama};
}

} // namespace corvane_bench
