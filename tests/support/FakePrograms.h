#pragma once

#include <string>
#include <vector>

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace corvane_test {

// A folder of stand-in programs (shell scripts) that is the whole PATH while
// the object exists, so a program not added is absent; or that comes first
// on the PATH, before the system's programs. A recorder saves its argument
// vector and what it read on standard input, prints an answer and exits with
// a given status. Scripts may use shell built-ins and programs named by
// absolute path only.
class FakePrograms
{
public:
    enum PathUse { PATH_ALONE, PATH_FIRST };

    explicit FakePrograms(PathUse use = PATH_ALONE);

    // A program running the given shell text.
    void add(const std::string& name, const std::string& body);
    // A recorder giving the same answer on every run, and saying the same
    // on its standard error.
    void addRecorder(const std::string& name, int exitStatus, const std::string& answer = "",
                     const std::string& said = "");
    // A recorder giving the answers one a run, in order; once they are all
    // given, it answers nothing and exits with status 1 (a cancelled panel).
    void addQueuedRecorder(const std::string& name, const std::vector<std::string>& answers);

    // The arguments a recorder was last run with (without its name); empty
    // when it has not run.
    std::vector<std::string> arguments(const std::string& name) const;
    // How often a recorder has run, and the arguments of each run in order.
    std::vector<std::vector<std::string>> runs(const std::string& name) const;
    // Waits until a recorder started in the background has run; false when
    // it does not run within seconds.
    bool waitForRun(const std::string& name, int seconds = 10) const;
    // What a recorder read on its standard input.
    std::string input(const std::string& name) const;

    const std::string& folder() const { return mFolder.path(); }

private:
    // A recorder whose reply (shell lines) prints the answer and sets
    // $status, the exit status; $run holds the run's number, from 1.
    void addRecording(const std::string& name, const std::string& reply);

    TempFolder mFolder;
    ScopedEnvironment mEnvironment;
};

// The whole content of a file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& content);

} // namespace corvane_test
