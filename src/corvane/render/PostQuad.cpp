/*
 * Makes the post quad's corner-number buffer and layout on demand and draws the quad. The four
 * corner positions and texture coordinates are passed as uniform arrays indexed by corner number.
 */
#include "corvane/render/PostQuad.h"

#include "cpr/src/PrimitiveType.h"
#include "cpr/src/Render.h"
#include "cpr/src/VertexFormat.h"

namespace vesk {

namespace {

// The quad's two triangles over the corners 0 bottom-left, 1 bottom-right,
// 2 top-right and 3 top-left.
constexpr float sQuadCorners[] = {0.0f, 1.0f, 3.0f, 1.0f, 2.0f, 3.0f};
constexpr uint32_t sQuadVertexCount = 6;

} // namespace

void PostQuad::attach(const cpr::Shader& shader)
{
    if (mLayout.isCreated())
        return;
    mWait.ask([this, &shader] {
        cpr::BufferDesc quad;
        quad.data = sQuadCorners;
        quad.size = sizeof(sQuadCorners);
        quad.type = cpr::BUFFER_VERTEX;
        // A buffer made on an earlier, refused try is kept, so a retry only makes the layout.
        if (!mBuffer.valid(false) && !mBuffer.create(quad))
            return false;
        cpr::VertexLayoutDesc layout;
        // One float per vertex: the corner number.
        layout.add(0, cpr::VERTEX_FORMAT_FLOAT1, 0);
        return mLayout.create(layout, &shader, &mBuffer);
    });
}

void PostQuad::draw(int16_t positions, int16_t texCoords, float left, float right, float bottom, float top) const
{
    // Corner n sits at index 4n, with z 0.5 and w 1; texture coordinates run from (0,0)
    // bottom-left to (1,1) top-right.
    const float corners[16] = {left, bottom, 0.5f, 1.0f, right, bottom, 0.5f, 1.0f,
                               right, top,    0.5f, 1.0f, left,  top,    0.5f, 1.0f};
    const float coords[16] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f,
                              1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    cpr::Render::setParam4f(positions, corners, 4);
    cpr::Render::setParam4f(texCoords, coords, 4);
    cpr::Render::setVertexLayout(&mLayout);
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
    cpr::Render::draw(sQuadVertexCount);
}

void PostQuad::draw(int16_t positions, int16_t texCoords, const float rect[4]) const
{
    // rect is left, right, bottom, top, as in sFullRect.
    draw(positions, texCoords, rect[0], rect[1], rect[2], rect[3]);
}

} // namespace vesk
