// The cases of a suite run in one process. What a case leaves behind must
// not reach the next: each starts as it would in a process of its own
// (CaseStart). The case below plays two cases' starts within itself: the
// first leaves the process's state changed, the second must find it put
// back.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "corvane/gui/TextRunWatch.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/scene/mesh/MeshLimits.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Texture.h"
#include "support/CaseStart.h"
#include "support/DeviceObjects.h"
#include "support/GLTest.h"
#include "support/GLTestEnvironment.h"

namespace {

using corvane_test::GLTestEnvironment;

const cpr::Rect sOdd = {3, 5, 7, 9};
constexpr uint32_t sLeftUnit = 3;

std::string workingFolder()
{
    return std::filesystem::current_path().string();
}

int sLogged = 0;

void countLine(const char*, void*)
{
    ++sLogged;
}

void watchText(const char*, const vesk::GUIRect&, const vesk::GUIRect&, void*) {}

class CasesSharingAProcess : public corvane_test::GLTest
{
};

TEST_F(CasesSharingAProcess, WhatACaseLeavesBehindIsPutBackBeforeTheNext)
{
    const std::string folder = workingFolder();
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    cpr::RenderBuffer color;
    cpr::FrameBuffer target;
    cpr::Texture texture;
    corvane_test::makeRenderBuffer(color, 16, 16);
    ASSERT_TRUE(target.create(corvane_test::frameBufferDesc({{0, &color}})));
    corvane_test::makeTexture(texture, corvane_test::textureDesc(4, 4));

    corvane_test::CaseStart start;
    start.begin();
    const std::string firstUserFolder = std::getenv("XDG_DATA_HOME");
    const std::string leftFile = firstUserFolder + "/left-behind.txt";
    std::ofstream(leftFile) << "from the first case";
    setenv("CORVANE_LEFT_BEHIND", "1", 1);
    unsetenv("HOME");
    ASSERT_EQ(chdir("/"), 0);
    SDL_Event event = {};
    event.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    vesk::Log::setSink(countLine, nullptr);
    vesk::TextRunWatch::setObserver(watchText, nullptr);
    vesk::ImageLimits::setMaxBytes(16);
    vesk::MeshLimits::setMaxBytes(16);
    cpr::Render::setFrameBuffer(&target);
    cpr::Render::setViewRect(sOdd);
    cpr::Render::setScissorRect(sOdd);
    cpr::Render::bindTexture(sLeftUnit, &texture, -1);
    start.end();

    start.begin();
    const std::string userFolder = std::getenv("XDG_DATA_HOME");
    EXPECT_NE(userFolder, firstUserFolder);
    EXPECT_FALSE(std::filesystem::exists(leftFile)) << "the first case's folder went with it";
    EXPECT_TRUE(std::filesystem::is_directory(userFolder));
    EXPECT_TRUE(std::filesystem::is_empty(userFolder));
    EXPECT_EQ(std::getenv("CORVANE_LEFT_BEHIND"), nullptr);
    EXPECT_EQ(std::getenv("HOME") ? std::getenv("HOME") : "", home);
    EXPECT_EQ(workingFolder(), folder);
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT), 0);
    sLogged = 0;
    vesk::Log::info("a line nobody of the first case hears");
    EXPECT_EQ(sLogged, 0);
    EXPECT_FALSE(vesk::TextRunWatch::watching());
    EXPECT_EQ(vesk::ImageLimits::getMaxBytes(), vesk::ImageLimits::sDefaultMaxBytes);
    EXPECT_EQ(vesk::MeshLimits::getMaxBytes(), vesk::MeshLimits::sDefaultMaxBytes);
    EXPECT_EQ(cpr::Render::getFrameBuffer(), nullptr);
    const cpr::Rect display = cpr::Render::getFrameBufferRect();
    EXPECT_EQ(display.width, GLTestEnvironment::sWidth);
    EXPECT_EQ(display.height, GLTestEnvironment::sHeight);
    EXPECT_NE(cpr::Render::getViewRect(), sOdd);
    EXPECT_NE(cpr::Render::getScissorRect(), sOdd);
    EXPECT_EQ(cpr::Render::getBoundTexture(sLeftUnit), nullptr);
    start.end();
}

// The GL driver's threads read the environment while cases start and end:
// an environment that no case changed keeps its table where it is, so that
// no reader finds it rebuilt under it.
TEST(CasesSharingAProcessEnvironment, ATableNoCaseChangedStaysInPlace)
{
    corvane_test::CaseStart start;
    char** const table = environ;
    for (int round = 0; round < 2; ++round) {
        start.begin();
        EXPECT_EQ(environ, table);
        start.end();
        EXPECT_EQ(environ, table);
    }
}

} // namespace
