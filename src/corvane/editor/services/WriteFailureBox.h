#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Tells the user that a file they asked for was not written: one message box
// naming the file and the system's reason. A failure that only the log
// knows leaves the user believing the work is on disk.
class WriteFailureBox
{
public:
    enum Kind : uint32_t { KIND_SCENE, KIND_IMAGE, KIND_TURNTABLE, KIND_MATERIAL, KIND_PREFERENCES, KIND_COUNT };

    // error: the errno of the failed step, read right after it; 0 when no
    // system call failed (the data itself could not be written).
    static void show(Kind kind, const std::string& path, int error);
};

} // namespace vesk
