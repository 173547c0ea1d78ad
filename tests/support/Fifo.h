#pragma once

#include <functional>
#include <string>

#include "support/MakerProcess.h"

namespace corvane_test {

// A named pipe that nothing writes to or reads from: opening it the plain
// way waits for ever. Removed when the object goes, in the process that
// made it.
class Fifo
{
public:
    explicit Fifo(std::string path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    const std::string& path() const { return mPath; }
    bool made() const { return mMade; }

    // Runs work on another thread; false when it has not finished within
    // five seconds, after the pipe's ends are opened to let it go.
    bool finishesPromptly(const std::function<void()>& work) const;

private:
    const MakerProcess mMaker;
    std::string mPath;
    bool mMade = false;
};

} // namespace corvane_test
