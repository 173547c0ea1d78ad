// The editor on an off-screen window, booted as the application boots, with
// its per-user folder in the scratch folder prepared for running unattended
// (no update check, captures into the scratch folder's "output"). Kept until
// the process exits, as the application keeps its editor. Run from the
// build folder.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchScratch.h"
#include "corvane/editor/app/Editor.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/shell/GraphicsWindowSDL.h"
#include "toolsupport/DataFolder.h"
#include "toolsupport/EditorRunner.h"
#include "toolsupport/ToolDevice.h"

namespace corvane_bench {

struct EditorSession
{
    EditorSession(int width, int height)
    {
        const std::string home = scratch().file("home");
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        output = scratch().file("output");
        if (!vesk::EditorRunner::preparePreferences(home, output) || !vesk::moveToDataFolder("bench"))
            return;
        SDL_Window* shown = vesk::openToolDevice("benchmark", width, height);
        if (!shown)
            return;
        window = std::make_unique<vesk::GraphicsWindowSDL>(shown);
        ready = runner.start(*window);
    }

    void frame() { runner.frame(input); }

    vesk::Editor& editor() { return runner.editor(); }

    std::unique_ptr<vesk::GraphicsWindowSDL> window;
    vesk::EditorRunner runner;
    vesk::Input input;
    std::string output;
    bool ready = false;
};

} // namespace corvane_bench
