/*
 * Shows the box after a scene is opened in part, through the shared file failure box with fixed
 * words, and asks the three-way question before a save would replace such a file.
 */
#include "corvane/editor/services/ReadInPartBox.h"

#include "corvane/platform/services/FileFailureBox.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/scene/objects/PartsLeftOut.h"

namespace vesk {

namespace {

const FileFailureBox::Words sReadInPart = {"Scene Read in Part", "The scene was read in part from",
                                           "\nThe file stays as it is: saving over it asks first."};

const char* const sQuestionBefore = "This scene was read in part from \"";
const char* const sQuestionAfter =
    "\": saving over that file loses what could not be read. Do you wish to keep the file and save the scene "
    "under another name? No replaces the file.";

} // namespace

void ReadInPartBox::show(const std::string& path, const PartsLeftOut& parts)
{
    FileFailureBox::show(sReadInPart, path, parts.describe());
}

ReadInPartBox::Choice ReadInPartBox::askBeforeReplacing(const std::string& path)
{
    const std::string before = sQuestionBefore;
    const std::string text = before + path + sQuestionAfter;
    // The last two arguments give the offset and length of the path within the text passed to
    // dialogBox.
    switch (WindowSystem::dialogBox(WindowSystem::DIALOG_YES_NO_CANCEL, text.c_str(), "Save Scene", before.size(),
                                    path.size())) {
    // Yes keeps the file under another name and No replaces it; any other result cancels the save.
    case WindowSystem::DIALOG_RESULT_AFFIRMATIVE:
        return CHOICE_OTHER_NAME;
    case WindowSystem::DIALOG_RESULT_NEGATIVE:
        return CHOICE_REPLACE;
    default:
        return CHOICE_CANCEL;
    }
}

} // namespace vesk
