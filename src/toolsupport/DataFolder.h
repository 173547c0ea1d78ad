#pragma once

#include <string>

namespace vesk {

// A path from a tool's command line made absolute against the folder the
// tool was started in, so that it names the same file after the tool moves
// to its data folder; every tool takes its paths through here before it
// moves. Empty for an empty path, which no tool takes: a usage error.
std::string callerPath(const char* given);

// Makes the folder that holds "data" the working folder, as the application
// runs, for a tool or benchmark that builds shaders: the working folder
// itself when it holds one, else the build folder above the program's own
// folder. False when neither does.
bool moveToDataFolder();

} // namespace vesk
