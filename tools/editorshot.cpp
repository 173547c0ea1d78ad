// editorshot OUT.png [--size WxH] [--frames N] [SCENE]
//
// Runs the editor off screen as the application runs it (boot, init, then
// frames of update and draw with no input) and writes the window's pixels
// as a picture: the interface at its layout, with the scene given opened.
// The window is 1280 x 800 unless --size says otherwise; 2 frames unless
// --frames says otherwise.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/Input.h"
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

int usage()
{
    std::fprintf(stderr, "usage: editorshot OUT.png [--size WxH] [--frames N] [SCENE]\n");
    return 2;
}

bool parseCount(const char* text, int lowest, int highest, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || value < lowest || value > highest)
        return false;
    out = static_cast<int>(value);
    return *end == '\0' || *end == 'x';
}

bool parseArguments(int argc, char** argv, Arguments& arguments)
{
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--size") == 0 && hasValue) {
            const char* size = argv[++i];
            const char* times = std::strchr(size, 'x');
            if (!times || !parseCount(size, 1, 16384, arguments.width) ||
                !parseCount(times + 1, 1, 16384, arguments.height))
                return false;
        } else if (std::strcmp(argv[i], "--frames") == 0 && hasValue) {
            if (!parseCount(argv[++i], 1, 10000, arguments.frames))
                return false;
        } else if (argv[i][0] == '-') {
            return false;
        } else {
            plain.push_back(argv[i]);
        }
    }
    if (plain.empty() || plain.size() > 2)
        return false;
    arguments.out = vesk::callerPath(plain[0].c_str());
    const bool sceneGiven = plain.size() == 2;
    if (sceneGiven)
        arguments.scene = vesk::callerPath(plain[1].c_str());
    return !arguments.out.empty() && (!sceneGiven || !arguments.scene.empty());
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments))
        return usage();
    if (!vesk::moveToDataFolder()) {
        std::fprintf(stderr, "editorshot: no data folder\n");
        return 1;
    }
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
