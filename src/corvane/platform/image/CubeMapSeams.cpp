/*
 * getSideTexel places texel k on a face side, getPartnerTexel maps it across an edge to face B,
 * reversing when the edge says so, and getCornerTexel scales a corner's 0 or 1 ends to 0 or size -
 * 1.
 */
#include "corvane/platform/image/CubeMapSeams.h"

namespace vesk {

const CubeMapSeams::Edge CubeMapSeams::edges[12] = {
    {0, 1, 2, 3, true},  {0, 0, 3, 3, false}, {0, 3, 5, 2, false}, {0, 2, 4, 3, false},
    {1, 1, 2, 2, false}, {1, 0, 3, 2, true},  {1, 3, 4, 2, false}, {1, 2, 5, 3, false},
    {5, 1, 2, 1, true},  {5, 0, 3, 0, true},  {4, 0, 3, 1, false}, {4, 1, 2, 0, false},
};

// Each of the 8 rows lists three face texels, one per face that meets at that corner.
const CubeMapSeams::CornerTexel CubeMapSeams::corners[8][3] = {
    {{1, 0, 0}, {5, 1, 0}, {2, 0, 0}}, {{5, 0, 0}, {0, 1, 0}, {2, 1, 0}},
    {{0, 0, 0}, {4, 1, 0}, {2, 1, 1}}, {{4, 0, 0}, {1, 1, 0}, {2, 0, 1}},
    {{1, 0, 1}, {5, 1, 1}, {3, 0, 1}}, {{5, 0, 1}, {0, 1, 1}, {3, 1, 1}},
    {{0, 0, 1}, {4, 1, 1}, {3, 1, 0}}, {{4, 0, 1}, {1, 1, 1}, {3, 0, 0}},
};

CubeMapSeams::Texel CubeMapSeams::getSideTexel(unsigned face, unsigned side, uint32_t k, uint32_t size)
{
    // Sides 0 and 3 are the last row and last column, so they sit at size - 1; sides 1 and 2 at 0.
    const uint32_t fixed = side == 0 || side == 3 ? size - 1 : 0;
    // Sides 0 and 1 are rows, so k runs along columns: side 0, k 5 of a 16 x 16 face gives column
    // 5, row 15.
    return side < 2 ? Texel{face, k, fixed} : Texel{face, fixed, k};
}

CubeMapSeams::Texel CubeMapSeams::getPartnerTexel(const Edge& edge, uint32_t k, uint32_t size)
{
    return getSideTexel(edge.faceB, edge.sideB, edge.reversed ? size - 1 - k : k, size);
}

CubeMapSeams::Texel CubeMapSeams::getCornerTexel(const CornerTexel& corner, uint32_t size)
{
    return {corner.face, corner.lastColumn * (size - 1), corner.lastRow * (size - 1)};
}

} // namespace vesk
