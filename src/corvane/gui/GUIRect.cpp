/*
 * Keeps a quad as four corners, each holding a position, texture coordinate and colour, in the
 * order the header fixes. setPos and setTexCoord spread a min and max pair over the corners
 * through the tables below. The getters read the min from the bottom-left corner and the max from
 * the top-right one, so moving, resizing, centring, hit tests and keeping inside a parent all work
 * through those two corners. The constructor sets texture coordinates equal to the positions and a
 * white colour.
 */
#include "corvane/gui/GUIRect.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

// Which of the min (0) or max (1) coordinate each corner takes, per axis.
constexpr int sCornerMaxX[GUIRect::CORNER_COUNT] = {0, 0, 1, 1};
// Corner 2, bottom right, takes x1 from the first table and y0 from this one.
constexpr int sCornerMaxY[GUIRect::CORNER_COUNT] = {1, 0, 0, 1};

// Where tileTexCoord puts the texture origin: the min texture coordinate is
// minus this fraction of the tile count, per axis and origin corner.
constexpr float sTileOffsetU[GUIRect::CORNER_COUNT] = {0.0f, 0.0f, 1.0f, 1.0f};
// Corner 0, top left, puts u = 0 at the left edge and v running from -tv to 0, so texture
// coordinate (0, 0) lands on that corner; corner 2 does the same at the bottom right.
constexpr float sTileOffsetV[GUIRect::CORNER_COUNT] = {1.0f, 0.0f, 0.0f, 1.0f};

// The position along one axis that moves [lo, hi] inside [margin, limit],
// where limit already leaves room for a span too large to fit.
float keptInside(float lo, float hi, float parentSize, float margin)
{
    // For parent 100, margin 5 and [90, 110], limit is 95 and shift is -15, giving [75, 95]. For
    // [10, 130] the span of 120 does not fit, so limit is max(100, 130) - 5 = 125 and a shift of
    // -5 gives [5, 125].
    const float limit = std::max(parentSize, hi - lo + 2.0f * margin) - margin;
    float shift = 0.0f;
    if (hi > limit)
        shift = limit - hi;
    // This test comes second, so when both ends are out the low end wins and the span starts at
    // the margin.
    if (lo < margin)
        shift = margin - lo;
    return shift;
}

} // namespace

GUIRect::GUIRect(float x0, float y0, float x1, float y1)
{
    setPos(x0, y0, x1, y1);
    setTexCoord(x0, y0, x1, y1);
    setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void GUIRect::setPos(float x0, float y0, float x1, float y1)
{
    const float xs[2] = {x0, x1};
    const float ys[2] = {y0, y1};
    for (int i = 0; i < CORNER_COUNT; ++i) {
        mCorners[i].x = xs[sCornerMaxX[i]];
        mCorners[i].y = ys[sCornerMaxY[i]];
    }
}

void GUIRect::setTexCoord(float u0, float v0, float u1, float v1)
{
    const float us[2] = {u0, u1};
    const float vs[2] = {v0, v1};
    for (int i = 0; i < CORNER_COUNT; ++i) {
        mCorners[i].u = us[sCornerMaxX[i]];
        mCorners[i].v = vs[sCornerMaxY[i]];
    }
}

void GUIRect::fromWidthHeightUV(float x, float y, float w, float h, float u, float v, float uw, float vh)
{
    setPos(x, y, x + w, y + h);
    setTexCoord(u, v, u + uw, v + vh);
    setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void GUIRect::setColor(float r, float g, float b, float a)
{
    for (int i = 0; i < CORNER_COUNT; ++i)
        setColorCorner(i, r, g, b, a);
}

void GUIRect::setColor(const float color[4])
{
    setColor(color[0], color[1], color[2], color[3]);
}

void GUIRect::setColorCorner(int corner, float r, float g, float b, float a)
{
    Corner& c = mCorners[corner];
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
}

void GUIRect::setAlpha(float a)
{
    for (Corner& c : mCorners)
        c.a = a;
}

void GUIRect::setColors(const GUIRect& other)
{
    for (int i = 0; i < CORNER_COUNT; ++i) {
        const Corner& c = other.mCorners[i];
        setColorCorner(i, c.r, c.g, c.b, c.a);
    }
}

void GUIRect::shift(float dx, float dy)
{
    for (Corner& c : mCorners) {
        c.x += dx;
        c.y += dy;
    }
}

void GUIRect::shiftTo(float x, float y)
{
    shift(x - getX0(), y - getY0());
}

void GUIRect::shiftToX(float x)
{
    shift(x - getX0(), 0.0f);
}

void GUIRect::setWidth(float w)
{
    setPos(getX0(), getY0(), getX0() + w, getY1());
}

void GUIRect::setHeight(float h)
{
    setPos(getX0(), getY0(), getX1(), getY0() + h);
}

void GUIRect::centerIn(const GUIRect& other)
{
    // The min corner is floored: other at x0 0 with width 101 and this width 50 gives 25.5, so 25.
    shiftTo(std::floor(other.getX0() + (other.getWidth() - getWidth()) * 0.5f),
            std::floor(other.getY0() + (other.getHeight() - getHeight()) * 0.5f));
}

void GUIRect::centerInParent(const GUIRect& parent)
{
    centerIn(GUIRect(0.0f, 0.0f, parent.getWidth(), parent.getHeight()));
}

bool GUIRect::contains(float x, float y) const
{
    return getX0() <= x && x <= getX1() && getY0() <= y && y <= getY1();
}

bool GUIRect::containsLocal(float x, float y) const
{
    return 0.0f <= x && x <= getWidth() && 0.0f <= y && y <= getHeight();
}

void GUIRect::tileTexCoord(float textureWidth, float textureHeight, int corner)
{
    if (corner < 0 || corner >= CORNER_COUNT)
        return;
    const float tu = getWidth() / textureWidth;
    const float tv = getHeight() / textureHeight;
    const float u0 = -tu * sTileOffsetU[corner];
    const float v0 = -tv * sTileOffsetV[corner];
    setTexCoord(u0, v0, u0 + tu, v0 + tv);
}

void GUIRect::moveWithinParent(const GUIRect& parent, float margin)
{
    shift(keptInside(getX0(), getX1(), parent.getWidth(), margin),
          keptInside(getY0(), getY1(), parent.getHeight(), margin));
}

} // namespace vesk
