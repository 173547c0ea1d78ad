#pragma once

#include <string>
#include <vector>

namespace vesk {

// Every data path of the program and of the tools that draw ("data/...") is
// relative to the working folder, so they make the folder that holds "data"
// their working folder, wherever they were started from: the working folder
// itself when it holds one (the project's folder, with its data as edited),
// else the program's own folder (the build puts "data" beside the program),
// the folder above it (the build's tools sit one folder down) or the
// installed place, "share/corvane" beside the folder that holds the program.
// A program started from a file manager has "/" as its working folder, which
// holds none: it moves to its own.
class WorkingFolder
{
public:
    // Moves to the first of those folders that holds "data", having noted
    // the working folder as the one the program was started in (where its
    // file panels open when nothing nearer is known: PanelFolder). False,
    // and the working folder unchanged, when none does; `searched` then
    // names each folder looked in, in order.
    static bool settle(std::vector<std::string>& searched);
    // The same, for a program whose folder ("/" closed) is given.
    static bool settleFrom(const std::string& programFolder, std::vector<std::string>& searched);
    // The executable's folder with a closing slash; "" when unknown.
    static std::string getProgramFolder();

private:
    static bool holdsData(const std::string& folder);
};

} // namespace vesk
