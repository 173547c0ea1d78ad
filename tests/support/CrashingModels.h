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

// A valid COLLADA file holding one triangle, in a node "n" inside a node
// "outer".
std::string colladaTriangle();

// The transform elements of the triangle's node and of the node around it
// ("<translate>1 2 3</translate>", "<matrix>...</matrix>").
struct ColladaNodes
{
    std::string outer;
    std::string inner;
};

// The triangle with the nodes' transforms, its nine position values as
// written and the count its array declares.
std::string colladaTriangle(const ColladaNodes& nodes, const std::string& positions = "0 0 0 1 0 0 0 1 0",
                            const std::string& count = "9");

// A valid COLLADA file of the triangle listed so many times: six bytes of
// file for each, and a few hundred bytes of the library's memory.
std::string colladaTriangles(size_t triangles);

// An FBX ASCII file of two one-triangle meshes, "lid" and "body", each with
// its UVs; the array of the body's UVs claims the count given ("6" is its
// true count). With an absurd count the library cannot allocate the array,
// catches that itself and drops the body's UVs or the body, and the lid
// still imports.
std::string fbxWithUVCount(const std::string& bodyCount);

// The same file whose body's UVs are mapped as given ("ByPolygonVertex" is
// their true mapping). Mapped by edge, the library leaves them out, says so
// and reads on.
std::string fbxWithUVMapping(const std::string& bodyMapping);

} // namespace corvane_test
