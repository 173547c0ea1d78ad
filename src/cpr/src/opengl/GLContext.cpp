#include "cpr/src/opengl/GLContext.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>

#include "cpr/src/Context.h"
#include "cpr/src/opengl/GLErrorFlags.h"
#include "cpr/src/opengl/GLSymbols.h"

namespace cpr {

namespace {

// Support of a format: never, always, or with GL 3 (G).
enum Support : uint8_t { NO, YES, G };

struct FormatRow
{
    Support texture;
    Support sRGB;
    Support renderTarget;
    Support mipGeneration;
};

constexpr FormatRow kFormats[PIXEL_FORMAT_COUNT] = {
    {YES, YES, YES, YES}, // BGRA8
    {YES, NO, YES, YES},  // RGBA16
    {YES, NO, YES, YES},  // RGBAF16
    {YES, NO, YES, YES},  // RGBAF32
    {YES, NO, NO, YES},   // RGB5_A1
    {YES, NO, YES, YES},  // RGB10_A2
    {YES, YES, NO, NO},   // BC1
    {YES, YES, NO, NO},   // BC2
    {YES, YES, NO, NO},   // BC3
    {G, NO, NO, NO},      // BC4
    {G, NO, NO, NO},      // BC5
    {NO, NO, NO, NO},     // BC6H
    {NO, NO, NO, NO},     // BC7
    {YES, NO, NO, YES},   // R8
    {YES, NO, NO, YES},   // R16
    {YES, NO, NO, YES},   // RG8
    {YES, NO, YES, YES},  // RF16
    {YES, NO, YES, YES},  // RGF16
    {YES, NO, YES, YES},  // RF32
    {YES, NO, YES, YES},  // RGF32
    {G, NO, G, G},        // R11G11B10F
    {YES, NO, YES, NO},   // DEPTH16
    {YES, NO, YES, NO},   // DEPTH24
    {YES, NO, YES, NO},   // DEPTH32
    {YES, NO, YES, NO},   // DEPTH24_STENCIL8
};

uint8_t resolve(Support support, bool gl3)
{
    return support == YES || (support == G && gl3);
}

// An integer limit, or fallback when GL refuses the query.
GLint queryLimit(GLenum name, GLint fallback)
{
    GLint value = fallback;
    glGetIntegerv(name, &value);
    return glGetError() == GL_NO_ERROR ? value : fallback;
}

uint16_t queryLimit16(GLenum name, GLint fallback)
{
    return uint16_t(std::clamp<GLint>(queryLimit(name, fallback), 0, UINT16_MAX));
}

// GL 3.2 has the packed 10-10-10-2 vertex format only as an extension.
bool hasVertexFormat1010102(GLint major, GLint minor)
{
    return major > 3 || (major == 3 && minor >= 3) || epoxy_has_gl_extension("GL_ARB_vertex_type_2_10_10_10_rev");
}

} // namespace

bool GLContext::hasAnisotropicFiltering()
{
    return epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
}

void GLContext::init(Context& context)
{
    initGLSymbols();
    // Whatever GL raised before is not a failure of these queries.
    GLErrorFlags::clear("init");
    const GLint major = queryLimit(GL_MAJOR_VERSION, 0);
    const bool gl3 = major >= 3;
    context.geometryShaders = gl3;
    context.tessellationShaders = false;
    context.computeShaders = false;
    context.depthOnlyFrameBuffers = true;
    context.sRGBFrameBuffers = gl3;
    context.textures3D = true;
    for (int format = 0; format < PIXEL_FORMAT_COUNT; ++format) {
        const FormatRow& row = kFormats[format];
        context.formats[format] = {resolve(row.texture, gl3), resolve(row.sRGB, gl3), resolve(row.renderTarget, gl3),
                                   resolve(row.mipGeneration, gl3)};
    }
    context.maxTextureSize = uint32_t(std::max<GLint>(queryLimit(GL_MAX_TEXTURE_SIZE, 2048), 0));
    context.maxColorAttachments = std::min<uint16_t>(queryLimit16(GL_MAX_DRAW_BUFFERS, 1), 8);
    context.maxSamples = std::max<uint16_t>(queryLimit16(GL_MAX_SAMPLES, 1), 1);
    // Without the extension the query itself would be a GL error.
    context.maxAnisotropy = hasAnisotropicFiltering() ? queryLimit16(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    context.maxVertexUniforms = queryLimit16(GL_MAX_VERTEX_UNIFORM_COMPONENTS, 0);
    context.maxGeometryUniforms = queryLimit16(GL_MAX_GEOMETRY_UNIFORM_COMPONENTS, 0);
    context.maxPixelUniforms = queryLimit16(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, 0);
    context.renderTargetFlipY = false;
    context.vertexFormat1010102 = hasVertexFormat1010102(major, queryLimit(GL_MINOR_VERSION, 0));
}

} // namespace cpr
