#include "corvane/editor/services/OpenFailureBox.h"

#include "corvane/platform/services/FileFailureBox.h"

namespace vesk {

namespace {

// Per kind: the title, the words before the file, the sentence after the reason.
const FileFailureBox::Words sKinds[OpenFailureBox::KIND_COUNT] = {
    {"Scene Not Opened", "The scene could not be opened from", ""},
    {"Sky Not Opened", "The sky could not be opened from", " The sky stays as it was."},
};

} // namespace

void OpenFailureBox::show(Kind kind, const std::string& path, const std::string& reason)
{
    FileFailureBox::show(sKinds[kind < KIND_COUNT ? kind : KIND_SCENE], path, reason);
}

} // namespace vesk
