/*
 * Checks that each kind of write failure raises one box with one button, whose title and message
 * name the path and the reason for the given error number; error 0 gives a fixed sentence in place
 * of the system's text. A recording handler set on the window system takes the box's data and
 * answers OK. It is removed at the end so later tests get the normal handler.
 */
#include "corvane/editor/services/WriteFailureBox.h"

#include <gtest/gtest.h>

#include <SDL_messagebox.h>

#include <cerrno>
#include <string>
#include <vector>

#include "corvane/platform/services/WindowSystem.h"

using vesk::WindowSystem;
using vesk::WriteFailureBox;

namespace {

std::vector<std::string>& shownBoxes()
{
    // A function-local static, so the handler and the test body share one list without a global
    // that must be built first.
    static std::vector<std::string> sShown;
    return sShown;
}

int recordBox(const SDL_MessageBoxData* data, int* buttonId)
{
    // Title, message and button count joined in one string, so a row compares in one check; a box
    // with more than one button would not end in " / 1".
    shownBoxes().push_back(std::string(data->title) + ": " + data->message + " / " + std::to_string(data->numbuttons));
    *buttonId = WindowSystem::DIALOG_RESULT_AFFIRMATIVE;
    return 0;
}

} // namespace

TEST(WriteFailureBox, OneOKBoxNamesTheFileAndTheSystemsReason)
{
    struct Row {
        WriteFailureBox::Kind kind;
        int error;
        const char* shown;
    };
    const Row rows[] = {
        {WriteFailureBox::KIND_SCENE, ENOSPC,
         "Scene Not Saved: The scene could not be saved to \"/d/a b.cvscene\": No space left on device. The \n"
         "scene is not saved. / 1"},
        {WriteFailureBox::KIND_IMAGE, EACCES,
         "Capture Not Written: The capture could not be written to \"/d/a b.cvscene\": Permission denied. / 1"},
        {WriteFailureBox::KIND_TURNTABLE, 0,
         "Turntable Not Written: The turntable could not be written to \"/d/a b.cvscene\": the data could not be \n"
         "written whole. / 1"},
    };
    WindowSystem::setMessageBoxHandler(recordBox);
    for (const Row& row : rows) {
        // Cleared for each row, so the check below needs exactly one box per show call.
        shownBoxes().clear();
        WriteFailureBox::show(row.kind, "/d/a b.cvscene", row.error);
        EXPECT_EQ(shownBoxes(), std::vector<std::string>{row.shown});
    }
    WindowSystem::setMessageBoxHandler(nullptr);
}
