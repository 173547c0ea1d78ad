#pragma once

namespace vesk {

// Makes the folder that holds "data" the working folder, as the application
// does (WorkingFolder), for a tool or benchmark that reads shaders or other
// data. False, with "program: no data folder in any of: ..." on standard
// error naming each folder looked in, when none holds it.
bool moveToDataFolder(const char* program);

} // namespace vesk
