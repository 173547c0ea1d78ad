#include "corvane/editor/services/WriteFailureBox.h"

#include <cstring>

#include "corvane/platform/services/WindowSystem.h"

namespace vesk {

namespace {

struct KindRow {
    const char* title;
    const char* what;
    const char* after;
};

// Per kind: the title, the words before the file, the sentence after the reason.
const KindRow sKinds[WriteFailureBox::KIND_COUNT] = {
    {"Scene Not Saved", "The scene could not be saved to", " The scene is not saved."},
    {"Capture Not Written", "The capture could not be written to", ""},
    {"Turntable Not Written", "The turntable could not be written to", ""},
};

} // namespace

void WriteFailureBox::show(Kind kind, const std::string& path, int error)
{
    const KindRow& row = sKinds[kind < KIND_COUNT ? kind : KIND_SCENE];
    const char* reason = error ? std::strerror(error) : "the data could not be written whole";
    const std::string text = std::string(row.what) + " \"" + path + "\": " + reason + "." + row.after;
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, text.c_str(), row.title);
}

} // namespace vesk
