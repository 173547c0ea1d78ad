// A one-tap full-screen copy of a texture into the current frame buffer:
// the reference the renderers' full-screen passes are timed beside.
#pragma once

#include <cstdint>

#include "cpr/src/Buffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"
#include "cpr/src/Texture.h"
#include "cpr/src/VertexFormat.h"
#include "cpr/src/VertexLayout.h"

namespace corvane_bench {

class FullScreenCopy
{
public:
    // Needs the render device; false when a part could not be made.
    bool create()
    {
        const float corners[] = {-1, -1, 3, -1, -1, 3};
        cpr::BufferDesc buffer;
        buffer.data = corners;
        buffer.size = sizeof(corners);
        cpr::VertexLayoutDesc layout;
        layout.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
        if (!mShader.create(sVertex, sPixel))
            return false;
        mInput = mShader.getParameter("tInput");
        return mTriangle.create(buffer) && mLayout.create(layout, &mShader, &mTriangle);
    }

    void draw(const cpr::Texture& source) const
    {
        cpr::Render::setShader(&mShader);
        cpr::Render::setParamTex(mInput, &source);
        drawTriangle();
    }

    // The full-screen triangle under whatever program is current; one whose
    // vertex stage is sVertex shares the copy's layout.
    void drawTriangle() const
    {
        cpr::Render::setVertexLayout(&mLayout);
        cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
        cpr::Render::draw(3);
    }

    static constexpr const char* sVertex = "BEGIN_PARAMS\n"
                                           "INPUT0(float2, aPosition)\n"
                                           "OUTPUT0(float2, vTexCoord)\n"
                                           "END_PARAMS\n"
                                           "{\n"
                                           "    vTexCoord = aPosition * 0.5 + float2(0.5, 0.5);\n"
                                           "    OUT_POSITION = float4(aPosition, 0.5, 1.0);\n"
                                           "}\n";
private:
    static constexpr const char* sPixel = "USE_TEXTURE2D(tInput);\n"
                                          "BEGIN_PARAMS\n"
                                          "INPUT0(float2, vTexCoord)\n"
                                          "OUTPUT_COLOR0(float4)\n"
                                          "END_PARAMS\n"
                                          "{\n"
                                          "    OUT_COLOR0 = float4(tex2D(tInput, vTexCoord).rgb, 1.0);\n"
                                          "}\n";

    cpr::Shader mShader;
    cpr::Buffer mTriangle;
    cpr::VertexLayout mLayout;
    int16_t mInput = -1;
};

} // namespace corvane_bench
