#include "corvane/editor/app/Corvane.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/StartupTimes.h"
#include "corvane/platform/shell/WindowShell.h"

// The shell knows nothing of the application: its entry points are handed
// over here as the shell's hooks.
int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    vesk::StartupTimes::start();
    vesk::Corvane corvane;
    vesk::ShellHooks hooks;
    hooks.boot = [&](int count, char** arguments) { corvane.boot(count, arguments); };
    hooks.init = [&](vesk::GraphicsWindow& window) { corvane.init(window); };
    hooks.update = [&](vesk::GraphicsWindow& window, const vesk::Input& input) { corvane.update(window, input); };
    hooks.input = [&](vesk::GraphicsWindow& window, const vesk::Input& input) { corvane.readInput(window, input); };
    hooks.resize = [&](vesk::GraphicsWindow& window) { corvane.resize(window); };
    hooks.draw = [&](vesk::GraphicsWindow& window) { corvane.draw(window); };
    hooks.close = [&](vesk::GraphicsWindow& window) { return corvane.close(window); };
    vesk::WindowShell shell(hooks);
    return shell.run(argc, argv);
}
