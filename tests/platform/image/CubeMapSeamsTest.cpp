/*
 * Checks the seam tables in CubeMapSeams by turning texels into unit directions through
 * CubeSampler::getFaceDirection and measuring how far apart they are. getSideTexel places an index
 * along one side of a face, getPartnerTexel gives the texel across an edge, and getCornerTexel
 * gives each of the texels that meet at a cube corner. Linked texels must point less than one
 * texel width apart, and edges and corners together must list every border texel exactly once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "corvane/platform/image/CubeMapSeams.h"
#include "corvane/platform/image/CubeSampler.h"

using vesk::CubeMapSeams;

namespace {

// The unit direction a texel centre stands for.
void getTexelDirection(const CubeMapSeams::Texel& texel, uint32_t size, float* direction)
{
    // Texel centres map to face coordinates in -1..1; for size 8, column 0 gives 2 * 0.5 / 8 - 1 =
    // -0.875. The face direction is not unit length away from the face centre (face 0 at s = 0.5,
    // t = 1 is (1, -1, -0.5)), so it is normalised before distances are compared.
    vesk::CubeSampler::getFaceDirection(int(texel.face), 2 * (texel.column + 0.5f) / size - 1,
                                        2 * (texel.row + 0.5f) / size - 1, direction);
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    for (int i = 0; i < 3; ++i)
        direction[i] /= length;
}

// This is the straight-line distance between two points on the unit sphere, which is small when
// the texels look the same way.
float getDistance(const CubeMapSeams::Texel& a, const CubeMapSeams::Texel& b, uint32_t size)
{
    float da[3], db[3];
    getTexelDirection(a, size, da);
    getTexelDirection(b, size, db);
    return std::sqrt((da[0] - db[0]) * (da[0] - db[0]) + (da[1] - db[1]) * (da[1] - db[1]) +
                     (da[2] - db[2]) * (da[2] - db[2]));
}

} // namespace

TEST(CubeMapSeams, SidesCountAlongRowsAndColumns)
{
    struct Case
    {
        unsigned side;
        uint32_t k, column, row;
    };
    // With size 8 and k = 2 the cases show the layout. Side 0 runs along the columns of the last
    // row (row 7) and side 1 along row 0. Side 2 runs down column 0 and side 3 down column 7.
    const Case cases[] = {{0, 2, 2, 7}, {1, 2, 2, 0}, {2, 2, 0, 2}, {3, 2, 7, 2}};
    for (const Case& c : cases) {
        const CubeMapSeams::Texel texel = CubeMapSeams::getSideTexel(3, c.side, c.k, 8);
        EXPECT_EQ(texel.face, 3u);
        EXPECT_EQ(texel.column, c.column) << c.side;
        EXPECT_EQ(texel.row, c.row) << c.side;
    }
}

TEST(CubeMapSeams, EdgePartnersLookTheSameWay)
{
    for (uint32_t size : {2u, 8u, 32u}) {
        for (const CubeMapSeams::Edge& edge : CubeMapSeams::edges) {
            for (uint32_t k = 0; k < size; ++k) {
                const CubeMapSeams::Texel a = CubeMapSeams::getSideTexel(edge.faceA, edge.sideA, k, size);
                // The bound 2 / size is the width of one texel in the -1..1 face coordinates.
                EXPECT_LT(getDistance(a, CubeMapSeams::getPartnerTexel(edge, k, size), size), 2.0f / size)
                    << "faces " << int(edge.faceA) << " and " << int(edge.faceB) << " texel " << k;
            }
        }
    }
}

TEST(CubeMapSeams, CornerTexelsLookTheSameWay)
{
    for (uint32_t size : {2u, 8u, 32u}) {
        for (const auto& corner : CubeMapSeams::corners) {
            for (int i = 0; i < 3; ++i) {
                const CubeMapSeams::Texel a = CubeMapSeams::getCornerTexel(corner[i], size);
                const CubeMapSeams::Texel b = CubeMapSeams::getCornerTexel(corner[(i + 1) % 3], size);
                // Pairs (0,1), (1,2) and (2,0) are compared, cycling i to (i + 1) % 3, so all
                // three texels of a corner are tied to one another.
                EXPECT_LT(getDistance(a, b, size), 2.0f / size) << "faces " << a.face << " and " << b.face;
            }
        }
    }
}

// Every texel around the border of every face belongs to exactly one edge
// (between its ends) or one corner.
TEST(CubeMapSeams, EdgesAndCornersCoverEveryBorderTexelOnce)
{
    // Size 5 leaves three inner texels on each side (k = 1..3), plus the corner texels.
    const uint32_t size = 5;
    std::multiset<std::tuple<unsigned, uint32_t, uint32_t>> covered;
    for (const CubeMapSeams::Edge& edge : CubeMapSeams::edges) {
        // k stops short of both ends, because the end texels of each side belong to the corner
        // tables.
        for (uint32_t k = 1; k + 1 < size; ++k) {
            const CubeMapSeams::Texel a = CubeMapSeams::getSideTexel(edge.faceA, edge.sideA, k, size);
            const CubeMapSeams::Texel b = CubeMapSeams::getPartnerTexel(edge, k, size);
            covered.insert({a.face, a.column, a.row});
            covered.insert({b.face, b.column, b.row});
        }
    }
    for (const auto& corner : CubeMapSeams::corners) {
        for (const CubeMapSeams::CornerTexel& texel : corner) {
            const CubeMapSeams::Texel t = CubeMapSeams::getCornerTexel(texel, size);
            covered.insert({t.face, t.column, t.row});
        }
    }
    // Each face border has 4 * (size - 1) = 16 texels for size 5, so 96 are expected in all. The
    // multiset keeps duplicates, so the total together with the per-texel count of 1 below shows
    // that nothing is listed twice or missed.
    EXPECT_EQ(covered.size(), 6u * 4 * (size - 1));
    for (unsigned face = 0; face < 6; ++face) {
        for (uint32_t row = 0; row < size; ++row) {
            for (uint32_t column = 0; column < size; ++column) {
                if (row == 0 || column == 0 || row == size - 1 || column == size - 1) {
                    EXPECT_EQ(covered.count({face, column, row}), 1u) << face << ": " << column << ", " << row;
                }
            }
        }
    }
}
