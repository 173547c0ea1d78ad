#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/EditorHarness.h"
#include "support/GLTest.h"

namespace corvane_test {

// The fixture of editor tests: the GL context, and the editor started by
// `start` (with the arguments after the program name, in a window of the
// size given). A failing test
// (any test while CORVANE_KEEP_PICTURES is set) leaves the window's last
// frame as a PNG beside its log.
class EditorHarnessTest : public GLTest
{
protected:
    EditorHarness& start(const std::vector<std::string>& arguments = {},
                         EditorHarness::UserSetup setup = EditorHarness::USER_PREPARED,
                         EditorHarness::Size size = EditorHarness::sFullSize);
    void TearDown() override;

    std::unique_ptr<EditorHarness> mHarness;
};

} // namespace corvane_test
