#pragma once

namespace vesk {

// Makes the folder that holds "data" the working folder, as the application
// runs, for a tool or benchmark that builds shaders: the working folder
// itself when it holds one, else the build folder above the program's own
// folder. False when neither does.
bool moveToDataFolder();

} // namespace vesk
