#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Tells the user that a file they asked to open was not read, and why: one
// message box naming the file and the reason. What was open stays.
class OpenFailureBox
{
public:
    enum Kind : uint32_t { KIND_SCENE, KIND_SKY, KIND_COUNT };

    static void show(Kind kind, const std::string& path, const std::string& reason);
};

} // namespace vesk
