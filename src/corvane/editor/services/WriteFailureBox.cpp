#include "corvane/editor/services/WriteFailureBox.h"

#include "corvane/platform/services/FileFailureBox.h"

namespace vesk {

namespace {

// Per kind: the title, the words before the file, the sentence after the reason.
const FileFailureBox::Words sKinds[WriteFailureBox::KIND_COUNT] = {
    {"Scene Not Saved", "The scene could not be saved to", " The scene is not saved."},
    {"Capture Not Written", "The capture could not be written to", ""},
    {"Turntable Not Written", "The turntable could not be written to", ""},
    {"Material Not Exported", "The material could not be exported to", ""},
    {"Preferences Not Saved", "The preferences could not be saved to", " The changes last until the program quits."},
};

} // namespace

void WriteFailureBox::show(Kind kind, const std::string& path, int error)
{
    FileFailureBox::show(sKinds[kind < KIND_COUNT ? kind : KIND_SCENE], path, FileFailureBox::writeReason(error));
}

} // namespace vesk
