/*
 * Builds and draws the overlay quad. create looks up the shader's five parameters and keeps the
 * shader. make builds the corner buffer and layout once, asking again through the wait while
 * refused. draw sets the parameters and draws six vertices.
 */
#include "corvane/render/OverlayQuad.h"

#include "cpr/src/PrimitiveType.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"
#include "cpr/src/VertexFormat.h"
#include "cpr/src/VertexLayoutDesc.h"

namespace vesk {

namespace {

// The pairs read (-1,-1),(1,1),(-1,1) and then (-1,-1),(1,-1),(1,1): six float2 vertices, matching
// sCornerCount.
constexpr float sCorners[12] = {-1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f};
constexpr uint32_t sCornerCount = 6;

} // namespace

bool OverlayQuad::create(cpr::Shader* shader)
{
    if (!shader)
        return false;
    mImageParam = shader->getParameter("tImage");
    mPositionParam = shader->getParameter("uPosition");
    mBasisXParam = shader->getParameter("uBasisX");
    mBasisYParam = shader->getParameter("uBasisY");
    mColorParam = shader->getParameter("uColor");
    // Stored after the lookups and before make, which does nothing without it.
    mShader = shader;
    return make();
}

bool OverlayQuad::make() const
{
    if (!mShader)
        return false;
    if (mLayout.isCreated())
        return true;
    return mWait.ask([this] {
        cpr::BufferDesc buffer;
        buffer.data = sCorners;
        buffer.size = sizeof(sCorners);
        buffer.type = cpr::BUFFER_VERTEX;
        cpr::VertexLayoutDesc layout;
        layout.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
        layout.computeStrides();
        // The layout is made against the buffer, so it comes second; a refused buffer skips it.
        return mBuffer.create(buffer) && mLayout.create(layout, mShader, &mBuffer);
    });
}

void OverlayQuad::draw(const float position[4], const float basisX[2], const float basisY[2], const float color[4],
                       const cpr::Texture& image) const
{
    // Calling make at every draw is what retries a refused creation.
    if (!make())
        return;
    cpr::Render::setParam4f(mPositionParam, position);
    cpr::Render::setParam2f(mBasisXParam, basisX);
    cpr::Render::setParam2f(mBasisYParam, basisY);
    cpr::Render::setParam4f(mColorParam, color);
    cpr::Render::setParamTex(mImageParam, &image);
    cpr::Render::setVertexLayout(&mLayout);
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
    cpr::Render::draw(sCornerCount);
}

} // namespace vesk
