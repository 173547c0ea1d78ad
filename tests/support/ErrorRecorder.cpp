/*
 * While it exists it is the render device's error callback, storing each error's message, file,
 * function and line in order; the callback installed before it is kept and put back on
 * destruction.
 */
#include "support/ErrorRecorder.h"

#include <algorithm>

namespace corvane_test {

ErrorRecorder::ErrorRecorder() : mPrevious(cpr::ErrorCallback::getInstance())
{
    cpr::ErrorCallback::setInstance(this);
}

ErrorRecorder::~ErrorRecorder()
{
    // Recorders must end in reverse order of creation, or a callback that no longer applies is put
    // back.
    cpr::ErrorCallback::setInstance(mPrevious);
}

void ErrorRecorder::catchError(const cpr::Error& error)
{
    mReports.push_back({error.message, error.file, error.function, error.line});
}

std::vector<std::string> ErrorRecorder::messages() const
{
    std::vector<std::string> messages;
    for (const Report& report : mReports)
        messages.push_back(report.message);
    return messages;
}

bool ErrorRecorder::contains(const std::string& message) const
{
    return std::any_of(mReports.begin(), mReports.end(),
                       [&](const Report& report) { return report.message == message; });
}

} // namespace corvane_test
