/*
 * Installs record as the log sink, with this recorder as its user pointer. Each line is kept as a
 * string until the destructor unsets the sink.
 */
#include "support/LogRecorder.h"

#include <algorithm>

#include "corvane/platform/core/Log.h"

namespace corvane_test {

LogRecorder::LogRecorder()
{
    vesk::Log::setSink(&LogRecorder::record, this);
}

LogRecorder::~LogRecorder()
{
    vesk::Log::setSink(nullptr, nullptr);
}

bool LogRecorder::contains(const std::string& line) const
{
    return std::find(mLines.begin(), mLines.end(), line) != mLines.end();
}

void LogRecorder::record(const char* line, void* user)
{
    static_cast<LogRecorder*>(user)->mLines.push_back(line);
}

} // namespace corvane_test
