#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/MakerProcess.h"

namespace corvane_test {

class TempFolder;

// What each test case starts with, whatever a case before it left behind:
// the cases of a suite share their process (one ctest entry), and each must
// run as it would alone, in any order. Before each case:
// - the environment is put back as it was when the listener was made (what
//   a case set, put or unset goes), without the test framework's
//   premature-exit file, with a fresh per-user folder of the case's own in
//   XDG_DATA_HOME, removed after the case;
// - the working folder is put back;
// - SDL's event queue is emptied;
// - the seams' hooks are taken out, the size limits put back, and the
//   folders the panels open in forgotten (the table in CaseStart.cpp);
// - the render device draws to the display, with its rectangles as created,
//   no shader, vertex layout or texture, and the default blend state
//   (GLTestEnvironment::startCase, once a case has made the device).
// Left as they are, on purpose: the resource cache, whose compiled shaders
// the cases of a process share (a fixture that needs an empty cache empties
// it, as ResourceTest and FontTest do), the log file a started editor
// opened, and what SDL and the GL driver keep inside. A suite that tests
// what a process does once runs a process per case instead (its program's
// CORVANE_CASE_SUITES property).
// In a child forked from the test process the listener does nothing: the
// environment, the working folder and the per-user folder are the parent's.
class CaseStart : public testing::EmptyTestEventListener
{
public:
    // The environment and working folder as they are now are what each
    // case starts with.
    CaseStart();
    ~CaseStart() override;

    void OnTestStart(const testing::TestInfo&) override { begin(); }
    void OnTestEnd(const testing::TestInfo&) override { end(); }

    // Puts everything above back and gives a fresh per-user folder.
    void begin();
    // Removes the case's per-user folder; the environment's folder goes
    // back to the one it was made with.
    void end();

private:
    const MakerProcess mMaker;
    std::vector<std::string> mEnvironment;
    std::string mWorkingFolder;
    std::unique_ptr<TempFolder> mUserFolder;
};

} // namespace corvane_test
