#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <link.h>

#include <csignal>
#include <cstdlib>
#include <set>
#include <string>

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

namespace {

std::set<std::string> loadedLibraries()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            static_cast<std::set<std::string>*>(found)->insert(info->dlpi_name ? info->dlpi_name : "");
            return 0;
        },
        &names);
    return names;
}

} // namespace

// Memory the driver keeps for the process must stay reachable until the
// process ends, or LeakSanitizer reports it from an unloaded module.
TEST(OffscreenGLWindow, TheGLDriverStaysLoadedAfterTheWindowCloses)
{
    const std::set<std::string> before = loadedLibraries();
    std::set<std::string> withContext;
    {
        vesk::OffscreenGLWindow window;
        ASSERT_TRUE(window.open(8, 8)) << window.getError();
        withContext = loadedLibraries();
    }
    const std::set<std::string> after = loadedLibraries();
    int added = 0;
    for (const std::string& name : withContext) {
        if (before.count(name) == 0) {
            ++added;
            EXPECT_EQ(after.count(name), 1u) << name;
        }
    }
    EXPECT_GT(added, 0) << "the context loaded the driver";
}

// Run only by its own ctest entry, which expects the process to fail:
// keeping the driver resident must not hide a leak of our own code from
// LeakSanitizer.
TEST(OffscreenGLWindow, DISABLED_ALeakOfOurOwnBesideTheDriverIsStillReported)
{
    {
        vesk::OffscreenGLWindow window;
        ASSERT_TRUE(window.open(8, 8)) << window.getError();
    }
    int* lost = new int[8];
    // Kept from being optimised away, then dropped.
    asm volatile("" : : "g"(lost) : "memory");
}

// A tool polls no events: SDL's handlers would turn the signals into a quit
// event nobody reads, and the tool would run on.
TEST(OffscreenGLWindow, LeavesTermAndInterruptSignalsAtTheirDefault)
{
    vesk::OffscreenGLWindow window;
    ASSERT_TRUE(window.open(8, 8)) << window.getError();
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction action = {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}

TEST(OffscreenGLWindow, ReportsWhyItCannotOpen)
{
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    vesk::OffscreenGLWindow window;
    EXPECT_FALSE(window.open(32, 16));
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_NE(window.getError().find("cannot start SDL video"), std::string::npos) << window.getError();
}
