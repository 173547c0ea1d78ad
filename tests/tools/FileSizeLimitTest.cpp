// Every tool that writes files, run under a file-size limit with the
// limit's signal at its default, as a shell's "ulimit -f" leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"

namespace {

using corvane_test::ChildProcess;
using corvane_test::sLeakSuppressions;
using corvane_test::sTools;
using corvane_test::TempFolder;

TEST(WritingTools, AWritePastTheFileSizeLimitFailsLikeAFullDiskAndKeepsTheOldFile)
{
    struct Row {
        std::vector<std::string> command;
        const char* output;
        // What the tool says, with "@" for the output's path.
        const char* message;
    };
    const Row rows[] = {
        {{sTools + "meshimport", "@crate.obj"}, "crate.cvscene", "cannot save scene file @: File too large"},
        {{sTools + "imgconv", std::string(CORVANE_BINARY_DIR) + "/data/texture/alphaNoise5.dds"}, "noise.tga",
         "cannot save @: writing out failed (File too large)"},
        // The software GL driver loses memory of its own; LeakSanitizer
        // leaves that out of the tool's report.
        {{"/usr/bin/env", sLeakSuppressions, sTools + "render", "--size", "16x16", "@crate.obj"}, "crate.png",
         "cannot save @: writing out failed (File too large)"},
        {{sTools + "meshgen"}, "sphere.mesh", "meshgen: cannot write @: File too large"},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        std::ofstream(folder.file("crate.obj")) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\ng lid\nf 1 2 3 4\n";
        std::ofstream(folder.file(row.output)) << "old";
        std::vector<std::string> command;
        for (const std::string& argument : row.command)
            command.push_back(argument[0] == '@' ? folder.file(argument.substr(1)) : argument);
        command.push_back(folder.file(row.output));
        std::string output;
        EXPECT_EQ(ChildProcess::runUnderFileSizeLimit(command, 16, output), 1) << row.output;
        std::string message = row.message;
        message.replace(message.find('@'), 1, folder.file(row.output));
        EXPECT_NE(output.find(message), std::string::npos) << message << "; the tool said:\n" << output;
        EXPECT_EQ(corvane_test::readFile(folder.file(row.output)), "old") << row.output;
        std::vector<std::string> kept = {"crate.obj", row.output};
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(folder.entries(), kept) << "no temporary file is left";
    }
}

} // namespace
