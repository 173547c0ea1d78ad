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

// An FBX ASCII file of two one-triangle meshes, "lid" and "body", each with
// its UVs; the array of the body's UVs claims the count given ("6" is its
// true count). With an absurd count the library cannot allocate the array,
// catches that itself and drops the body's UVs or the body, and the lid
// still imports.
std::string fbxWithUVCount(const std::string& bodyCount);

} // namespace corvane_test
