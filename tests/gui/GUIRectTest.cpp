/*
 * Checks GUIRect's memory layout and its geometry, texture-coordinate, colour and hit-test
 * operations, mostly as tables of cases that each start from a fresh (10, 20)-(30, 50) rectangle,
 * 20 wide and 30 tall. Bounds are read through the getters, while texture coordinates and colours
 * are read straight from mCorners, whose four corners of eight floats run top-left, bottom-left,
 * bottom-right, top-right.
 */
#include "corvane/gui/GUIRect.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using vesk::GUIRect;

// Minimum and maximum corner as x0, y0, x1, y1, also used for texture coordinates as u0, v0, u1,
// v1.
struct Bounds
{
    float x0, y0, x1, y1;
};

void expectBounds(const GUIRect& rect, const Bounds& expected, const char* what)
{
    EXPECT_FLOAT_EQ(rect.getX0(), expected.x0) << what;
    EXPECT_FLOAT_EQ(rect.getY0(), expected.y0) << what;
    EXPECT_FLOAT_EQ(rect.getX1(), expected.x1) << what;
    EXPECT_FLOAT_EQ(rect.getY1(), expected.y1) << what;
}

// Texture coordinates at the min corner and at the max corner.
void expectTexCoords(const GUIRect& rect, const Bounds& expected, const char* what)
{
    // Bottom-left holds the minimum u and v, and top-right the maximum.
    const GUIRect::Corner& min = rect.mCorners[GUIRect::CORNER_BOTTOM_LEFT];
    const GUIRect::Corner& max = rect.mCorners[GUIRect::CORNER_TOP_RIGHT];
    EXPECT_FLOAT_EQ(min.u, expected.x0) << what;
    EXPECT_FLOAT_EQ(min.v, expected.y0) << what;
    EXPECT_FLOAT_EQ(max.u, expected.x1) << what;
    EXPECT_FLOAT_EQ(max.v, expected.y1) << what;
    // The other two corners mix them.
    EXPECT_FLOAT_EQ(rect.mCorners[GUIRect::CORNER_TOP_LEFT].u, expected.x0) << what;
    EXPECT_FLOAT_EQ(rect.mCorners[GUIRect::CORNER_TOP_LEFT].v, expected.y1) << what;
    EXPECT_FLOAT_EQ(rect.mCorners[GUIRect::CORNER_BOTTOM_RIGHT].u, expected.x1) << what;
    EXPECT_FLOAT_EQ(rect.mCorners[GUIRect::CORNER_BOTTOM_RIGHT].v, expected.y0) << what;
}

TEST(GUIRect, CornersLieInTheOrderTheShaderReads)
{
    const GUIRect rect(1, 2, 3, 4);
    // One row per corner in array order, top-left (1, 4), bottom-left (1, 2), bottom-right (3, 2),
    // top-right (3, 4): its position, two floats that start equal to that position, then four ones
    // for opaque white.
    const float expected[4][8] = {
        {1, 4, 1, 4, 1, 1, 1, 1},
        {1, 2, 1, 2, 1, 1, 1, 1},
        {3, 2, 3, 2, 1, 1, 1, 1},
        {3, 4, 3, 4, 1, 1, 1, 1},
    };
    // The corners are read as one flat run of 32 floats, and the static_assert below ensures the
    // type holds nothing else.
    const float* floats = &rect.mCorners[0].x;
    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(floats[i], expected[i / 8][i % 8]) << "float " << i;
    static_assert(sizeof(GUIRect) == 32 * sizeof(float), "eight floats per corner, nothing else");
    // A default rectangle is the unit square with texture coordinates 0 to 1.
    expectBounds(GUIRect(), {0, 0, 1, 1}, "default");
    expectTexCoords(GUIRect(), {0, 0, 1, 1}, "default");
}

TEST(GUIRect, PositionOperations)
{
    const GUIRect parent(100, 200, 150, 240); // 50 x 40
    // centerIn places the rectangle using the other's position too, giving 100 + 15 = 115, while
    // centerInParent and moveWithinParent use the parent's size alone, in parent-relative
    // coordinates; the margin of 4 keeps the rectangle 4 inside each edge of the 50 × 40 parent.
    const struct
    {
        const char* name;
        std::function<void(GUIRect&)> operation;
        Bounds expected;
    } cases[] = {
        {"setPos", [](GUIRect& r) { r.setPos(1, 2, 3, 4); }, {1, 2, 3, 4}},
        {"shift", [](GUIRect& r) { r.shift(5, -5); }, {15, 15, 35, 45}},
        {"shiftTo", [](GUIRect& r) { r.shiftTo(0, 1); }, {0, 1, 20, 31}},
        {"shiftToX", [](GUIRect& r) { r.shiftToX(-10); }, {-10, 20, 10, 50}},
        {"setWidth", [](GUIRect& r) { r.setWidth(5); }, {10, 20, 15, 50}},
        {"setHeight", [](GUIRect& r) { r.setHeight(2); }, {10, 20, 30, 22}},
        // (50 - 20) / 2 = 15 and (40 - 30) / 2 = 5 from the other's corner.
        {"centerIn", [&](GUIRect& r) { r.centerIn(parent); }, {115, 205, 135, 235}},
        {"centerIn floors", [](GUIRect& r) { r.centerIn(GUIRect(0, 0, 25, 35)); }, {2, 2, 22, 32}},
        {"centerInParent", [&](GUIRect& r) { r.centerInParent(parent); }, {15, 5, 35, 35}},
        {"moveWithinParent from the top", [&](GUIRect& r) { r.moveWithinParent(parent, 4); },
         {10, 6, 30, 36}},
        {"moveWithinParent from the right", [&](GUIRect& r) {
             // Starting at (45, 2), the 20 × 30 rectangle ends at x = 65, past 50 − 4 = 46, so it
             // moves left to 26; y = 2 is under the margin and moves to 4.
             r.shiftTo(45, 2);
             r.moveWithinParent(parent, 4);
         },
         {26, 4, 46, 34}},
        {"moveWithinParent from the left", [&](GUIRect& r) {
             // x = −30 is left of the margin, so the rectangle moves to 4; y = 9 plus 30 ends at
             // 39, past 36, so y drops to 6.
             r.shiftTo(-30, 9);
             r.moveWithinParent(parent, 4);
         },
         {4, 6, 24, 36}},
        {"moveWithinParent too large ends at the margin", [&](GUIRect& r) {
             // 100 × 100 cannot fit inside the margins, so the minimum corner goes to the margin
             // and the size is kept.
             r.setPos(20, 20, 120, 120);
             r.moveWithinParent(parent, 4);
         },
         {4, 4, 104, 104}},
    };
    // From the top: y = 20 plus height 30 ends at 50, past 40 − 4 = 36, so y moves to 6; centerIn
    // floors (25 − 20) / 2 = 2.5 and (35 − 30) / 2 = 2.5 to 2.
    for (const auto& c : cases) {
        GUIRect rect(10, 20, 30, 50);
        c.operation(rect);
        expectBounds(rect, c.expected, c.name);
    }
    const GUIRect rect(10, 20, 30, 50);
    // The centres are midpoints: (10 + 30) / 2 and (20 + 50) / 2.
    EXPECT_FLOAT_EQ(rect.getCenterX(), 20);
    EXPECT_FLOAT_EQ(rect.getCenterY(), 35);
}

TEST(GUIRect, TextureCoordinateOperations)
{
    // tileTexCoord's third argument picks the corner, in CORNER_ order 0 to 3, that keeps texture
    // coordinate 0, with the rest growing by the size over the texture size; 4 leaves the
    // coordinates equal to the position.
    const struct
    {
        const char* name;
        std::function<void(GUIRect&)> operation;
        Bounds expected;
    } cases[] = {
        {"setTexCoord", [](GUIRect& r) { r.setTexCoord(0.25f, 0.5f, 0.75f, 1); }, {0.25f, 0.5f, 0.75f, 1}},
        // 20 x 30 points over an 8 x 12 texture: 2.5 x 2.5 tiles.
        {"tile from the top left", [](GUIRect& r) { r.tileTexCoord(8, 12, 0); }, {0, -2.5f, 2.5f, 0}},
        {"tile from the bottom left", [](GUIRect& r) { r.tileTexCoord(8, 12, 1); }, {0, 0, 2.5f, 2.5f}},
        {"tile from the bottom right", [](GUIRect& r) { r.tileTexCoord(8, 12, 2); }, {-2.5f, 0, 0, 2.5f}},
        {"tile from the top right", [](GUIRect& r) { r.tileTexCoord(8, 12, 3); }, {-2.5f, -2.5f, 0, 0}},
        {"tile from no corner", [](GUIRect& r) { r.tileTexCoord(8, 12, 4); }, {10, 20, 30, 50}},
        {"fromWidthHeightUV", [](GUIRect& r) { r.fromWidthHeightUV(1, 2, 3, 4, 0.5f, 0, 0, 0.5f); },
         {0.5f, 0, 0.5f, 0.5f}},
    };
    // fromWidthHeightUV takes u and v, then the texture width and height, so (0.5, 0, 0, 0.5)
    // spans u from 0.5 to 0.5 and v from 0 to 0.5.
    for (const auto& c : cases) {
        GUIRect rect(10, 20, 30, 50);
        c.operation(rect);
        expectTexCoords(rect, c.expected, c.name);
    }
    GUIRect rect(10, 20, 30, 50);
    rect.setColor(0.5f, 0.5f, 0.5f, 0.5f);
    // Position (1, 2) with size 3 × 4 gives bounds (1, 2)-(4, 6).
    rect.fromWidthHeightUV(1, 2, 3, 4, 0, 0, 1, 1);
    expectBounds(rect, {1, 2, 4, 6}, "fromWidthHeightUV");
    EXPECT_FLOAT_EQ(rect.mCorners[2].r, 1) << "fromWidthHeightUV makes the colours white";
}

TEST(GUIRect, ColourOperations)
{
    GUIRect rect;
    rect.setColor(0.1f, 0.2f, 0.3f, 0.4f);
    // Only the top-right corner turns red.
    rect.setColorCorner(GUIRect::CORNER_TOP_RIGHT, 1, 0, 0, 1);
    // setAlpha writes alpha on all four corners, the red one included.
    rect.setAlpha(0.5f);
    GUIRect copy(5, 5, 6, 6);
    // Copies the four corner colours and nothing else.
    copy.setColors(rect);
    for (int i = 0; i < GUIRect::CORNER_COUNT; ++i) {
        const GUIRect::Corner& c = copy.mCorners[i];
        const bool red = i == GUIRect::CORNER_TOP_RIGHT;
        EXPECT_FLOAT_EQ(c.r, red ? 1.0f : 0.1f) << "corner " << i;
        EXPECT_FLOAT_EQ(c.g, red ? 0.0f : 0.2f) << "corner " << i;
        EXPECT_FLOAT_EQ(c.a, 0.5f) << "corner " << i;
        EXPECT_FLOAT_EQ(c.x, i < 2 ? 5.0f : 6.0f) << "setColors leaves the positions";
    }
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    // The array overload reads red, green, blue and alpha in that order.
    copy.setColor(grey);
    EXPECT_FLOAT_EQ(copy.mCorners[3].r, 0.5f);
}

TEST(GUIRect, ContainsIncludesTheEdges)
{
    const GUIRect rect(10, 20, 30, 50);
    // contains tests window coordinates with every edge included; containsLocal tests the same 20
    // × 30 size placed at the origin, edges included as well, so (20, 30) is inside locally and
    // (20, 30.5) is not.
    const struct
    {
        float x, y;
        bool inside, insideLocal;
    } cases[] = {
        {10, 20, true, true}, {30, 50, true, false},  {20, 35, true, false},   {9.9f, 30, false, true},
        {30.1f, 30, false, false}, {0, 0, false, true}, {20, 30, true, true}, {-0.1f, 0, false, false},
        {20, 30.5f, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rect.contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(rect.containsLocal(c.x, c.y), c.insideLocal) << c.x << ", " << c.y << " local";
    }
}

} // namespace
