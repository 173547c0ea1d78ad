/*
 * Checks that a Context built with no device holds conservative defaults, and that the one
 * Render::getContext probes from a GL 3 device agrees with limits read straight from GL. It also
 * checks that the anisotropy limit is read only when an anisotropic filtering extension is
 * present. The per-format support table is compared row by row against a fixed expectation.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "cpr/src/Context.h"
#include "cpr/src/Render.h"
#include "support/GLTest.h"

using cpr::Context;

TEST(Context, DefaultsAreConservative)
{
    // A default-constructed Context still has a non-null summary, so callers can print it before
    // any device exists.
    const Context context;
    EXPECT_NE(context.summary, nullptr);
    EXPECT_FALSE(context.geometryShaders);
    EXPECT_TRUE(context.depthOnlyFrameBuffers);
    EXPECT_EQ(context.maxTextureSize, 4096u);
    EXPECT_EQ(context.maxColorAttachments, 1);
    EXPECT_EQ(context.maxAnisotropy, 2);
    EXPECT_EQ(context.maxSamples, 1);
    EXPECT_TRUE(context.renderTargetFlipY);
    // Until a device is probed, every pixel format reports no texture, sRGB, render-target or
    // mip-generation support.
    for (const Context::FormatSupport& support : context.formats)
        EXPECT_FALSE(support.texture || support.sRGB || support.renderTarget || support.mipGeneration);
}

// This fixture adds nothing of its own; everything comes from corvane_test::GLTest.
class ContextGL : public corvane_test::GLTest
{
};

TEST_F(ContextGL, CreationProbesAGL3Device)
{
    const Context& context = *cpr::Render::getContext();
    EXPECT_TRUE(context.geometryShaders);
    EXPECT_FALSE(context.tessellationShaders);
    EXPECT_FALSE(context.computeShaders);
    EXPECT_TRUE(context.sRGBFrameBuffers);
    EXPECT_TRUE(context.textures3D);
    // On this device the flag is off, the opposite of the default checked above.
    EXPECT_FALSE(context.renderTargetFlipY);
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    EXPECT_EQ(context.maxTextureSize, uint32_t(value));
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &value);
    // The count is capped at 8, so a driver reporting 16 draw buffers is expected to give 8.
    EXPECT_EQ(context.maxColorAttachments, std::min(value, 8));
    glGetIntegerv(GL_MAX_SAMPLES, &value);
    EXPECT_EQ(context.maxSamples, value);
    glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, &value);
    EXPECT_EQ(context.maxPixelUniforms, value);
    // Vertex and geometry uniform limits are only required to be positive, not matched against a
    // GL query.
    EXPECT_GT(context.maxVertexUniforms, 0);
    EXPECT_GT(context.maxGeometryUniforms, 0);
}

TEST_F(ContextGL, TheAnisotropyLimitIsQueriedOnlyWithItsExtension)
{
    // Run once more with the extension taken away (see CMakeLists.txt): the
    // limit then stays 1 and creating the device raised no GL error.
    const bool extension = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    // The limit starts at 1 so that the run without the extension expects 1.
    GLint limit = 1;
    if (extension)
        glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &limit);
    EXPECT_EQ(cpr::Render::getContext()->maxAnisotropy, limit);
    if (extension) {
        EXPECT_GE(limit, 2);
    }
}

// Rows follow the pixel-format enum order; a missing row would be value-initialised to all false,
// so an omission shows up as a mismatch.
TEST_F(ContextGL, TheFormatTableMatchesAGL3Device)
{
    // texture, sRGB, render target, mip generation
    const Context::FormatSupport expected[cpr::PIXEL_FORMAT_COUNT] = {
        {1, 1, 1, 1}, {1, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}, {1, 1, 0, 0},
        {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 1},
        {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 1, 1},
        {1, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 1, 0},
    };
    const Context& context = *cpr::Render::getContext();
    for (int format = 0; format < cpr::PIXEL_FORMAT_COUNT; ++format) {
        const Context::FormatSupport& support = context.formats[format];
        // Streaming the format name makes each failure say which row differs.
        EXPECT_EQ(support.texture, expected[format].texture) << cpr::PixelFormatNames[format];
        EXPECT_EQ(support.sRGB, expected[format].sRGB) << cpr::PixelFormatNames[format];
        EXPECT_EQ(support.renderTarget, expected[format].renderTarget) << cpr::PixelFormatNames[format];
        EXPECT_EQ(support.mipGeneration, expected[format].mipGeneration) << cpr::PixelFormatNames[format];
    }
}
