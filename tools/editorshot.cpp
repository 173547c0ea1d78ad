// editorshot OUT.png [--size WxH] [--frames N] [SCENE]
//
// Runs the editor off screen as the application runs it (boot, init, then
// frames of update and draw with no input) and writes the window's pixels
// as a picture: the interface at its layout, with the scene given opened.
// The window is 1280 x 800 unless --size says otherwise; 2 frames unless
// --frames says otherwise.

#include <cstdio>
#include <string>
#include <vector>

#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/shell/GraphicsWindowSDL.h"
#include "toolsupport/DataFolder.h"
#include "toolsupport/EditorRunner.h"
#include "toolsupport/ShaderFailures.h"
#include "toolsupport/ToolDevice.h"

namespace {

struct Arguments
{
    std::string out;
    std::string scene;
    int width = 1280;
    int height = 800;
    int frames = 2;
};

// The largest window side and the most frames.
constexpr int sMaxSide = 16384;
constexpr int sMaxFrames = 10000;

std::string usage()
{
    return vesk::StringFormat::text(
        "usage: editorshot OUT.png [--size WxH] [--frames N] [SCENE]  (W and H from 1 to %d, N from 1 to %d)",
        sMaxSide, sMaxFrames);
}

bool parseArguments(const vesk::CommandLine& line, Arguments& arguments)
{
    if (line.has("--size")) {
        arguments.width = int(line.number("--size", 0));
        arguments.height = int(line.number("--size", 1));
    }
    if (line.has("--frames"))
        arguments.frames = int(line.number("--frames"));
    const std::vector<std::string>& paths = line.getOperands();
    if (paths.empty() || paths.size() > 2)
        return false;
    arguments.out = paths[0];
    if (paths.size() == 2)
        arguments.scene = paths[1];
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv,
                                 {{"--size", vesk::CommandLine::OPTION_SIZE, 1, sMaxSide},
                                  {"--frames", vesk::CommandLine::OPTION_WHOLE, 1, sMaxFrames}});
    if (const int status = line.answer(usage()); status != vesk::CommandLine::GO_ON)
        return status;
    Arguments arguments;
    if (!parseArguments(line, arguments))
        return vesk::CommandLine::refuse(usage());
    if (!vesk::moveToDataFolder("editorshot"))
        return 1;
    SDL_Window* shown = vesk::openToolDevice("editorshot", arguments.width, arguments.height);
    if (!shown)
        return 1;
    const vesk::ShaderFailures shaderFailures;
    vesk::GraphicsWindowSDL window(shown);
    std::vector<std::string> bootArguments;
    if (!arguments.scene.empty())
        bootArguments.push_back(arguments.scene);
    vesk::EditorRunner runner;
    if (!runner.start(window, bootArguments)) {
        std::fprintf(stderr, "editorshot: no colour target of %d x %d\n", arguments.width, arguments.height);
        return 1;
    }
    vesk::Input input;
    for (int i = 0; i < arguments.frames; ++i)
        runner.frame(input);
    const vesk::SmartReference<vesk::Image> picture = runner.readBack();
    if (shaderFailures.report("editorshot") || !picture)
        return 1;
    // The window shows no alpha: what was cleared is black on screen.
    uint8_t* bytes = picture->getPlane(0, 0)->data;
    for (size_t i = 3; i < size_t(arguments.width) * size_t(arguments.height) * 4; i += 4)
        bytes[i] = 255;
    return vesk::ImageLoader::writeFile(picture, arguments.out.c_str()) ? 0 : 1;
}
