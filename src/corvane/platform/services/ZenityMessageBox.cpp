#include "corvane/platform/services/ZenityMessageBox.h"

#include "corvane/platform/services/ModalScope.h"
#include "corvane/platform/services/SystemWindow.h"
#include "corvane/platform/services/ZenityLocale.h"

namespace vesk {

namespace {

// Every button is one of zenity's extra buttons, which print their label
// and end with this status. Its own Cancel button ends the same way as
// closing the box and Escape do, with nothing printed, so none of our
// buttons could take its place: a No there would read as closing.
constexpr int EXTRA_BUTTON_STATUS = 1;
// SDL's id for a box closed without a button.
constexpr int CLOSED = -1;
// What zenity's toolkit says, untranslated, when it cannot reach the
// display; it then ends as a closed box does.
constexpr const char* NO_DISPLAY = "cannot open display";

} // namespace

bool ZenityMessageBox::show(const SDL_MessageBoxData& data, int& buttonId, std::string& failure)
{
    ChildProcessDesc desc;
    desc.arguments = arguments(data);
    desc.environment = ZenityLocale::environment();
    ChildProcessEnd end;
    std::string output, said;
    if (!ModalScope::runProgram(desc, end, output, said)) {
        failure = "could not be run either";
        return false;
    }
    // A zenity that cannot open its display ends as a closed box does, with
    // nothing printed, and only its words tell the two apart: a box that was
    // shown may have warned about anything on its way.
    if (!end.exitedWith(EXTRA_BUTTON_STATUS) || (output.empty() && said.find(NO_DISPLAY) != std::string::npos)) {
        failure = end.describe() + (said.empty() ? "" : ": " + said);
        return false;
    }
    buttonId = chosenButton(data, output);
    return true;
}

std::vector<std::string> ZenityMessageBox::arguments(const SDL_MessageBoxData& data)
{
    std::string text = data.title;
    if (!text.empty() && data.message[0])
        text += "\n\n";
    text += data.message;
    // The lines come broken to the box's width: zenity keeps them as they are.
    std::vector<std::string> arguments = {"zenity",      "--question",  "--switch", "--no-markup", "--no-wrap",
                                          "--icon-name=dialog-information", std::string("--title=") + data.title,
                                          "--text=" + text};
    for (int i = 0; i < data.numbuttons; ++i)
        arguments.push_back(std::string("--extra-button=") + data.buttons[i].text);
    // Tied to the program's window, the box stays above it.
    if (const uint64_t window = SystemWindow::x11Window(data.window))
        arguments.push_back("--attach=" + std::to_string(window));
    return arguments;
}

int ZenityMessageBox::chosenButton(const SDL_MessageBoxData& data, const std::string& output)
{
    // One label on a line of its own.
    const std::string label = !output.empty() && output.back() == '\n' ? output.substr(0, output.size() - 1) : output;
    for (int i = 0; i < data.numbuttons; ++i) {
        if (label == data.buttons[i].text)
            return data.buttons[i].buttonid;
    }
    return CLOSED;
}

} // namespace vesk
