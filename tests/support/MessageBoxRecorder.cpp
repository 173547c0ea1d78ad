#include "support/MessageBoxRecorder.h"

#include "corvane/platform/services/WindowSystem.h"

namespace corvane_test {

namespace {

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

} // namespace corvane_test
