#pragma once

#include <string>
#include <vector>

namespace corvane_test {

// Records every log line while it exists, so a test can check what a
// failure reported.
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<std::string>& lines() const { return mLines; }
    bool contains(const std::string& line) const;
    void clear() { mLines.clear(); }

private:
    static void record(const char* line, void* user);

    std::vector<std::string> mLines;
};

} // namespace corvane_test
