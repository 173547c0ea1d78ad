// Every tool that writes files, run under a file-size limit with the
// limit's signal at its default, as a shell's "ulimit -f" leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

using corvane_test::ChildProcess;
using corvane_test::TempFolder;

const std::string sTools = std::string(CORVANE_TOOLS_DIR) + "/";
const std::string sLeakSuppressions =
    std::string("LSAN_OPTIONS=suppressions=") + CORVANE_SOURCE_DIR + "/tests/support/GLDriverLeaks.supp";

TEST(WritingTools, AWritePastTheFileSizeLimitFailsLikeAFullDiskAndKeepsTheOldFile)
{
    struct Row {
        std::vector<std::string> command;
        const char* output;
    };
    const Row rows[] = {
        {{sTools + "meshimport", "@crate.obj"}, "crate.cvscene"},
        {{sTools + "imgconv", std::string(CORVANE_BINARY_DIR) + "/data/texture/alphaNoise5.dds"}, "noise.tga"},
        // The software GL driver loses memory of its own; LeakSanitizer
        // leaves that out of the tool's report.
        {{"/usr/bin/env", sLeakSuppressions, sTools + "render", "--size", "16x16", "@crate.obj"}, "crate.png"},
        {{sTools + "meshgen"}, "sphere.mesh"},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        std::ofstream(folder.file("crate.obj")) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\ng lid\nf 1 2 3 4\n";
        std::ofstream(folder.file(row.output)) << "old";
        std::vector<std::string> command;
        for (const std::string& argument : row.command)
            command.push_back(argument[0] == '@' ? folder.file(argument.substr(1)) : argument);
        command.push_back(folder.file(row.output));
        EXPECT_EQ(ChildProcess::runUnderFileSizeLimit(command, 16), 1) << row.output;
        EXPECT_EQ(corvane_test::readFile(folder.file(row.output)), "old") << row.output;
        std::vector<std::string> kept = {"crate.obj", row.output};
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(folder.entries(), kept) << "no temporary file is left";
    }
}

} // namespace
