/*
 * Routes message boxes to the live recorder, which stores "title: message" and reports the
 * affirmative button. It also builds the same string for a given message, using the window
 * system's line limits.
 */
#include "support/MessageBoxRecorder.h"

#include <algorithm>

#include "corvane/platform/core/TextFit.h"
#include "corvane/platform/services/WindowSystem.h"

namespace corvane_test {

namespace {

// One recorder at a time: a second one takes over, and either destructor clears both the pointer
// and the handler.
MessageBoxRecorder* sRecording = nullptr;

} // namespace

MessageBoxRecorder::MessageBoxRecorder()
{
    sRecording = this;
    vesk::WindowSystem::setMessageBoxHandler(&MessageBoxRecorder::record);
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    vesk::WindowSystem::setMessageBoxHandler(nullptr);
    sRecording = nullptr;
}

int MessageBoxRecorder::record(const SDL_MessageBoxData* data, int* buttonId)
{
    sRecording->mShown.push_back(std::string(data->title) + ": " + data->message);
    *buttonId = vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE;
    return 0;
}

std::string recordedBox(const std::string& title, const std::string& message)
{
    // Needed by fit, but the result ignores it.
    bool shortened = false;
    return title + ": " +
           vesk::TextFit::fit(message, 0, 0, vesk::WindowSystem::DIALOG_LINE_LIMIT,
                              vesk::WindowSystem::DIALOG_LINE_COUNT_LIMIT, shortened);
}

std::string withoutLineFeeds(const std::string& recorded)
{
    std::string joined = recorded;
    // Erase-remove drops every '\n' and keeps the other characters in order.
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    return joined;
}

} // namespace corvane_test
