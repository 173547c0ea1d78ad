/*
 * Extends SRAlbedoMap with vertex-colour switches. Each override first does the base class's work
 * and then adds one step: the extra snippet in build, one handle in link, and a three-float flag
 * vector in bind.
 */
#include "corvane/material/subroutines/SRAlbedoVertex.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRAlbedoVertex::SRAlbedoVertex(const Init& init) : SRAlbedoMap(init)
{
    addField(new MatFieldBool("Vertex Color", mVertexColor), false, false);
    addField(new MatFieldBool("sRGB Color", mSRGBColor), false, false);
    addField(new MatFieldBool("Vertex Alpha", mVertexAlpha), true, false);
}

void SRAlbedoVertex::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    // The vertex snippet is added before the map's snippet, so it comes first in the description.
    addSnippet(desc, "albedo/albedoVertex");
    SRAlbedoMap::build(pass, desc);
}

void SRAlbedoVertex::link(MaterialPass pass, cpr::Shader* shader)
{
    SRAlbedoMap::link(pass, shader);
    mVertexColorHandle[pass] = shader->getParameter("uAlbedoVertexColor");
}

void SRAlbedoVertex::bind(MaterialPass pass, const SceneRenderState& state) const
{
    SRAlbedoMap::bind(pass, state);
    // The order is colour, alpha, sRGB, which differs from the field order; the defaults send {1,
    // 0, 0}.
    const float flags[3] = {mVertexColor ? 1.0f : 0.0f, mVertexAlpha ? 1.0f : 0.0f, mSRGBColor ? 1.0f : 0.0f};
    cpr::Render::setParam3f(mVertexColorHandle[pass], flags);
}

} // namespace vesk
