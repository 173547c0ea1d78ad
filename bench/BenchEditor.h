// The editor on an off-screen window, booted as the application boots, with
// its preferences in the scratch folder (no update check, captures into the
// scratch folder's "output"). Kept until the process exits, as the
// application keeps its editor. Run from the build folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "BenchScratch.h"
#include "corvane/editor/app/Corvane.h"
#include "corvane/editor/app/Editor.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/shell/GraphicsWindowSDL.h"
#include "cpr/src/Render.h"
#include "toolsupport/DataFolder.h"
#include "toolsupport/OffscreenGLWindow.h"

namespace corvane_bench {

struct EditorSession
{
    EditorSession(int width, int height)
    {
        const std::string home = scratch().file("home");
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        const std::string user = home + "/" + vesk::Corvane::sFolderName;
        output = scratch().file("output");
        std::error_code ignored;
        std::filesystem::create_directories(user, ignored);
        std::filesystem::create_directories(output, ignored);
        std::ofstream(user + "/prefs.txt") << "updateCheck 0\r\noutputDirectory " << output << "\r\n";
        if (!vesk::moveToDataFolder() || !context.open(width, height))
            return;
        cpr::RenderDesc desc{};
        desc.reset();
        desc.display.sRGB = 1;
        desc.api = cpr::API_OPENGL;
        if (!cpr::Render::create(desc))
            return;
        char name[] = "corvane";
        char* argv[] = {name};
        corvane.boot(1, argv);
        window = std::make_unique<vesk::GraphicsWindowSDL>(context.getWindow());
        corvane.init(*window);
        corvane.resize(*window);
        ready = true;
    }

    void frame()
    {
        input.finalize();
        corvane.update(*window, input);
        input.prepare();
        cpr::Render::setFrameBuffer(nullptr);
        corvane.draw(*window);
    }

    vesk::Editor& editor() { return *corvane.getEditor(); }

    vesk::OffscreenGLWindow context;
    std::unique_ptr<vesk::GraphicsWindowSDL> window;
    vesk::Corvane corvane;
    vesk::Input input;
    std::string output;
    bool ready = false;
};

} // namespace corvane_bench
