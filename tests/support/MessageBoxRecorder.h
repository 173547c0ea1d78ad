#pragma once

#include <SDL_messagebox.h>

#include <string>
#include <vector>

namespace corvane_test {

// While it exists, every message box is recorded as "title: text" and
// answered with its first button (OK, Yes) instead of being shown.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<std::string>& shown() const { return mShown; }
    void clear() { mShown.clear(); }

private:
    static int record(const SDL_MessageBoxData* data, int* buttonId);

    std::vector<std::string> mShown;
};

// A box as the recorders here hold it, "title: message", with the message's
// long lines broken as every box breaks them.
std::string recordedBox(const std::string& title, const std::string& message);
// A recorded box without its line feeds, for words checked only in part.
std::string withoutLineFeeds(const std::string& recorded);

} // namespace corvane_test
