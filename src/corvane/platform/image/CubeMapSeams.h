#pragma once

#include <cstdint>

namespace vesk {

// Where the faces of a cube image meet: the 12 edges and the 8 corners, in
// the render device's face convention (+X, -X, +Y, -Y, +Z, -Z). The seam
// melding averages across them.
struct CubeMapSeams
{
    // One texel of a face.
    struct Texel
    {
        unsigned face;
        uint32_t column;
        uint32_t row;
    };

    // A side of a face is 0 its last row, 1 its first row, 2 its first column
    // and 3 its last column; texel k of a row side is column k, of a column
    // side row k. A reversed edge joins texel k with texel n - 1 - k.
    struct Edge
    {
        uint8_t faceA, sideA, faceB, sideB;
        bool reversed;
    };

    // A corner texel of a face: column and row ends, 0 the first, 1 the last.
    struct CornerTexel
    {
        uint8_t face, lastColumn, lastRow;
    };

    static const Edge edges[12];
    static const CornerTexel corners[8][3];

    // Texel k of a side of an n x n face.
    static Texel getSideTexel(unsigned face, unsigned side, uint32_t k, uint32_t size);
    // The partner of texel k of an edge's side A on its side B.
    static Texel getPartnerTexel(const Edge& edge, uint32_t k, uint32_t size);
    static Texel getCornerTexel(const CornerTexel& corner, uint32_t size);
};

} // namespace vesk
