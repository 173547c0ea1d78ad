#pragma once

namespace vesk {

// The GUI's rectangle and quad: four corners of position, texture
// coordinate and colour. The renderer uploads the corners as they lie here
// (two float4 per corner), so the field order is part of its shader's
// contract. Corners: 0 top left (x0, y1), 1 bottom left (x0, y0), 2 bottom
// right (x1, y0), 3 top right (x1, y1), drawn as (0, 1, 2) and (0, 2, 3).
// Control bounds are GUIRects too, in points of the parent, y up.
struct GUIRect
{
    enum CornerIndex { CORNER_TOP_LEFT, CORNER_BOTTOM_LEFT, CORNER_BOTTOM_RIGHT, CORNER_TOP_RIGHT, CORNER_COUNT };

    struct Corner
    {
        float x, y, u, v, r, g, b, a;
    };

    // The unit rectangle, texture coordinates equal to the positions, white.
    GUIRect() : GUIRect(0.0f, 0.0f, 1.0f, 1.0f) {}
    GUIRect(float x0, float y0, float x1, float y1);

    float getX0() const { return mCorners[CORNER_BOTTOM_LEFT].x; }
    float getY0() const { return mCorners[CORNER_BOTTOM_LEFT].y; }
    float getX1() const { return mCorners[CORNER_TOP_RIGHT].x; }
    float getY1() const { return mCorners[CORNER_TOP_RIGHT].y; }
    float getWidth() const { return getX1() - getX0(); }
    float getHeight() const { return getY1() - getY0(); }
    float getCenterX() const { return (getX0() + getX1()) * 0.5f; }
    float getCenterY() const { return (getY0() + getY1()) * 0.5f; }

    void setPos(float x0, float y0, float x1, float y1);
    // (u0, v0) at the min corner, (u1, v1) at the max corner.
    void setTexCoord(float u0, float v0, float u1, float v1);
    // Positions, texture coordinates and white on every corner.
    void fromWidthHeightUV(float x, float y, float w, float h, float u, float v, float uw, float vh);
    void setColor(float r, float g, float b, float a);
    void setColor(const float color[4]);
    void setColorCorner(int corner, float r, float g, float b, float a);
    void setAlpha(float a);
    // Each corner's colour from the same corner of other.
    void setColors(const GUIRect& other);

    void shift(float dx, float dy);
    // Moves the min corner to (x, y).
    void shiftTo(float x, float y);
    void shiftToX(float x);
    // The min corner stays.
    void setWidth(float w);
    void setHeight(float h);
    // Centred in other, on whole points.
    void centerIn(const GUIRect& other);
    // Centred in a rectangle of the parent's size at the origin.
    void centerInParent(const GUIRect& parent);
    // Edges included; (x, y) in the space the rectangle lives in.
    bool contains(float x, float y) const;
    // Edges included; (x, y) relative to the min corner.
    bool containsLocal(float x, float y) const;
    // Texture coordinates repeating a texture of that size in points across
    // the rectangle, its origin at the given corner; another value changes
    // nothing.
    void tileTexCoord(float textureWidth, float textureHeight, int corner);
    // Keeps the rectangle inside a rectangle of the parent's size at the
    // origin, margin points from its edges; one too large for that ends at
    // the margin on the left or bottom.
    void moveWithinParent(const GUIRect& parent, float margin);

    Corner mCorners[CORNER_COUNT];
};

} // namespace vesk
