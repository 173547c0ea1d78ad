#pragma once

#include <vector>

#include "corvane/platform/core/Stream.h"
#include "corvane/scene/import/ImportFailure.h"
#include "corvane/scene/mesh/NamedMesh.h"

namespace vesk {

// Wavefront OBJ text: positions, texture coordinates, normals, "#MRGB"
// vertex colours and polygon faces, gathered into one mesh per group or
// object name. Lines are split in place in one buffer and numbers parsed by
// hand, without allocations per line. The file is treated as hostile: an
// index outside its list or a position beyond the float range never reaches
// a mesh, overlong numbers are passed over, a line longer than the buffer
// grows it (up to the mesh limit), and every table grows only with what the
// file holds.
class OBJReader
{
public:
    // The line buffer's first size.
    static constexpr size_t sBufferBytes = 262144;

    // One mesh per group that received triangles, in the order the groups
    // were named, each with its tangent frame by the given method (1, 2 or
    // 3, any other value method 0). A number may be written as a word for a
    // value that is not finite ("nan", "-inf", "1.#IND"), which stays one
    // for the importer to settle; any other text where a number stands
    // damages its line, and so does text run on from a number or a face's
    // corner ("1.5.3", "1-2", "3x"): each is the whole text between blanks.
    // The words after those a line needs are not read. False with a log
    // line at the first damaged line (REASON_DAMAGED_LINE, naming it) or
    // when memory runs out (REASON_MEMORY): refusal, when given, then says
    // which, and out is empty.
    static bool read(Stream& stream, int tangentMethod, std::vector<NamedMesh>& out,
                     ImportFailure* refusal = nullptr);
    // The same meshes with their normals but without a tangent frame (for
    // measuring the reading alone).
    static bool readMeshes(Stream& stream, std::vector<NamedMesh>& out);

private:
    static bool readWith(Stream& stream, int tangentMethod, bool frames, std::vector<NamedMesh>& out,
                         ImportFailure* refusal);

    class Parser;
};

} // namespace vesk
