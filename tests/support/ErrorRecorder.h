#pragma once

#include <string>
#include <vector>

#include "cpr/src/ErrorCallback.h"

namespace corvane_test {

// Records every render-device report while it exists, in place of the sink
// that was installed before, which it installs again when it goes.
class ErrorRecorder final : public cpr::ErrorCallback
{
public:
    struct Report
    {
        std::string message;
        std::string file;
        std::string function;
        int line;
    };

    ErrorRecorder();
    ~ErrorRecorder() override;

    void catchError(const cpr::Error& error) override;

    const std::vector<Report>& reports() const { return mReports; }
    // The messages, in order.
    std::vector<std::string> messages() const;
    bool contains(const std::string& message) const;
    void clear() { mReports.clear(); }

private:
    cpr::ErrorCallback* mPrevious;
    std::vector<Report> mReports;
};

} // namespace corvane_test
