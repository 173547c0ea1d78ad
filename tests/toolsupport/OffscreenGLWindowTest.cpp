#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>

#include "toolsupport/OffscreenGLWindow.h"

TEST(OffscreenGLWindow, OpensAThreeTwoCoreContextWithAnSRGBWindow)
{
    vesk::OffscreenGLWindow window;
    ASSERT_TRUE(window.open(32, 16)) << window.getError();
    GLint major = 0, minor = 0, profile = 0, viewport[4] = {};
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_GE(major * 10 + minor, 32);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 16);
    GLint encoding = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                          &encoding);
    EXPECT_EQ(encoding, GL_SRGB);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(OffscreenGLWindow, ReportsWhyItCannotOpen)
{
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    vesk::OffscreenGLWindow window;
    EXPECT_FALSE(window.open(32, 16));
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_NE(window.getError().find("cannot start SDL video"), std::string::npos) << window.getError();
}
