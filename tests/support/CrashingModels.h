#pragma once

#include <string>
#include <vector>

namespace corvane_test {

// COLLADA files on which the import library ends the process that runs it:
// a triangle list whose count disagrees with its index lists fails the
// library's assertion (SIGABRT), and a float array counted as empty makes it
// read through a null pointer (SIGSEGV).
struct CrashingModel
{
    const char* name;
    std::string text;
    int signal;
    // What the import failure says.
    const char* reason;
};

std::vector<CrashingModel> crashingModels();

// A valid COLLADA file holding one triangle.
std::string colladaTriangle();

} // namespace corvane_test
