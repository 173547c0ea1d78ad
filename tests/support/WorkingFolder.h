#pragma once

#include <string>

namespace corvane_test {

// Changes the working folder for one test and goes back when the object goes.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& folder);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    char* mPrevious;
};

} // namespace corvane_test
