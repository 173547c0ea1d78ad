#include <string>
#include <vector>

#include "corvane/editor/app/Corvane.h"
#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/StartupTimes.h"
#include "corvane/platform/shell/WindowShell.h"

// The shell knows nothing of the application: its entry points are handed
// over here as the shell's hooks.
int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    vesk::StartupTimes::start();
    const vesk::CommandLine line(argc, argv, {});
    if (const int status = line.answer("usage: corvane [SCENE.cvscene]"); status != vesk::CommandLine::GO_ON)
        return status;
    // The application sees its operands as absolute paths: the shell moves
    // to the data folder before the scene is read.
    std::vector<std::string> operands = line.getOperands();
    std::vector<char*> arguments = {argv[0]};
    for (std::string& operand : operands)
        arguments.push_back(operand.data());
    arguments.push_back(nullptr);
    vesk::Corvane corvane;
    vesk::ShellHooks hooks;
    hooks.boot = [&](int count, char** given) { corvane.boot(count, given); };
    hooks.init = [&](vesk::GraphicsWindow& window) { corvane.init(window); };
    hooks.update = [&](vesk::GraphicsWindow& window, const vesk::Input& input) { corvane.update(window, input); };
    hooks.input = [&](vesk::GraphicsWindow& window, const vesk::Input& input) { corvane.readInput(window, input); };
    hooks.resize = [&](vesk::GraphicsWindow& window) { corvane.resize(window); };
    hooks.draw = [&](vesk::GraphicsWindow& window) { corvane.draw(window); };
    hooks.close = [&](vesk::GraphicsWindow& window) { return corvane.close(window); };
    vesk::WindowShell shell(hooks);
    return shell.run(int(arguments.size()) - 1, arguments.data());
}
