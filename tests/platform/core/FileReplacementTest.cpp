/*
 * Tests FileReplacement, which saves a target by writing a temporary named after it and then
 * committing. The commit flushes, syncs the temporary, renames it over the target and syncs the
 * folder. Two process-wide hooks let the tests step in. setStepCheck is called before each step,
 * and a false return refuses that step. setCreateWatch runs once the temporary exists.
 * StepRecorder installs the step hook for its own lifetime and snapshots the folder at each step.
 * Other tests check what failed saves keep and log, the removal of temporaries left by ended
 * processes, and error numbers under a file size limit.
 */
#include "corvane/platform/core/FileReplacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

using corvane_test::TempFolder;
using vesk::FileReplacement;

namespace {

// The PID of a process that has ended.
pid_t endedProcess()
{
    // The child exits at once and waitpid reaps it, so the returned PID names a process that has
    // ended.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The calls short-circuit: commit runs only if open succeeded and all three bytes were accepted.
// Its argument says whether the caller's writes went well; passing false makes the save fail, as
// the cleanup test shows.
bool saveReplacing(const std::string& path, bool written)
{
    FileReplacement file;
    return file.open(path.c_str()) && file.getStream().write("new", 3) == 3 && file.commit(written);
}

// Records the steps of commits while it exists, what the folder's files
// held at each, and refuses the one step it is told to.
class StepRecorder
{
public:
    // The hook receives this object as its user pointer, which is why copying is deleted. The
    // destructor removes the hook so that later saves run without it. The default refused value of
    // -1 matches no step, so nothing is refused.
    StepRecorder(const TempFolder& folder, int refused = -1) : mFolder(folder), mRefused(refused)
    {
        FileReplacement::setStepCheck(&StepRecorder::check, this);
    }
    ~StepRecorder() { FileReplacement::setStepCheck(nullptr, nullptr); }
    StepRecorder(const StepRecorder&) = delete;
    StepRecorder& operator=(const StepRecorder&) = delete;

    // Each entry: the step, then every file of the folder as name=content.
    std::vector<std::string> mSeen;

private:
    static bool check(FileReplacement::Step step, void* user)
    {
        StepRecorder& self = *static_cast<StepRecorder*>(user);
        std::string seen = std::to_string(step);
        for (const std::string& name : self.mFolder.entries()) {
            // The temporary without its process and attempt numbers.
            const size_t mark = name.find(".partial-");
            // mark + 8 keeps ".partial", which is 8 characters, and drops what follows.
            // "out.bin.partial-123-0" is shown as "out.bin.partial", so the expectations do not
            // depend on the PID or the attempt number.
            const std::string shown = mark == std::string::npos ? name : name.substr(0, mark + 8);
            seen += " " + shown + "=" + corvane_test::readFile(self.mFolder.file(name));
        }
        self.mSeen.push_back(seen);
        // Returning false makes the commit stop at this step.
        return step != self.mRefused;
    }

    // A reference only: the TempFolder must outlive the recorder, which each test ensures by
    // declaring the folder first.
    const TempFolder& mFolder;
    int mRefused;
};

} // namespace

TEST(FileReplacement, TheBytesAreOnTheDiskBeforeTheRenameAndTheFolderAfterIt)
{
    TempFolder folder;
    std::ofstream(folder.file("out.bin")) << "old";
    StepRecorder steps(folder);
    EXPECT_TRUE(saveReplacing(folder.file("out.bin"), true));
    // The temporary holds the bytes from the flush on, before its sync; the
    // target changes only with the rename.
    const std::vector<std::string> expected = {
        std::to_string(FileReplacement::STEP_FLUSH) + " out.bin=old out.bin.partial=",
        std::to_string(FileReplacement::STEP_SYNC_FILE) + " out.bin=old out.bin.partial=new",
        std::to_string(FileReplacement::STEP_RENAME) + " out.bin=old out.bin.partial=new",
        std::to_string(FileReplacement::STEP_SYNC_FOLDER) + " out.bin=new",
    };
    // At the folder sync the temporary is gone, because the rename moved it onto out.bin.
    EXPECT_EQ(steps.mSeen, expected);
}

TEST(FileReplacement, ARefusedStepFailsTheSaveAndKeepsTheOldFileUntilTheRename)
{
    const struct
    {
        FileReplacement::Step refused;
        const char* kept;
        const char* logged;
    } cases[] = {
        {FileReplacement::STEP_FLUSH, "old", "writing out"},
        {FileReplacement::STEP_SYNC_FILE, "old", "putting on the disk"},
        {FileReplacement::STEP_RENAME, "old", "renaming over the old file"},
        // Past the rename the new file stands; the save still fails, as it
        // may not survive a power cut.
        {FileReplacement::STEP_SYNC_FOLDER, "new", "putting the folder on the disk"},
    };
    // Each case uses a fresh folder and a fresh recorder, so snapshots and leftovers cannot carry
    // over between cases.
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string target = folder.file("out.bin");
        std::ofstream(target) << "old";
        StepRecorder steps(folder, c.refused);
        corvane_test::LogRecorder log;
        EXPECT_FALSE(saveReplacing(target, true)) << c.logged;
        // In every case the temporary is removed and only the target remains.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.bin"}) << c.logged;
        EXPECT_EQ(corvane_test::readFile(target), c.kept) << c.logged;
        // A refused step is reported with the text of EIO and names the step that was refused.
        EXPECT_TRUE(log.contains("cannot save " + target + ": " + c.logged + " failed (Input/output error)"))
            << c.logged;
        // This relies on the steps counting up from 0 in the order they run, so refusing step n
        // records exactly n + 1 snapshots.
        EXPECT_EQ(steps.mSeen.size(), size_t(c.refused) + 1) << "no step after the refused one";
    }
}

TEST(FileReplacement, ASuccessfulSaveRemovesWhatEndedSavesOfTheSameTargetLeft)
{
    TempFolder folder;
    const std::string ended = std::to_string(endedProcess());
    const std::string alive = std::to_string(getppid());
    // Only names of the form target ".partial-" PID "-" digits, with a PID that has ended, count
    // as leftovers. The parent's PID is alive, and a missing, non-numeric or dash-terminated
    // attempt number does not match. A temporary of another target does not match either.
    const std::vector<std::string> left = {
        "out.bin.partial-" + ended + "-0",  "out.bin.partial-" + ended + "-17", "out.bin.partial-" + alive + "-0",
        "out.bin.partial-" + ended,         "out.bin.partial-" + ended + "-x", "other.bin.partial-" + ended + "-0",
        "out.bin.partial-" + ended + "-0-", "out.bin",
    };
    for (const std::string& name : left)
        std::ofstream(folder.file(name)) << "old";

    // Committing with false fails and removes only this save's own temporary, so the count is
    // unchanged.
    EXPECT_FALSE(saveReplacing(folder.file("out.bin"), false));
    EXPECT_EQ(folder.entries().size(), left.size()) << "a failed save removes only its own file";

    // A successful save removes the "-0" and "-17" temporaries of the ended process. The
    // expectation is sorted because the folder's entries are compared in sorted order.
    EXPECT_TRUE(saveReplacing(folder.file("out.bin"), true));
    const std::vector<std::string> kept = {
        "other.bin.partial-" + ended + "-0", "out.bin", "out.bin.partial-" + alive + "-0",
        "out.bin.partial-" + ended,          "out.bin.partial-" + ended + "-0-", "out.bin.partial-" + ended + "-x",
    };
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.entries(), expected);
    EXPECT_EQ(corvane_test::readFile(folder.file("out.bin")), "new");
}

TEST(FileReplacement, ALinkPutInPlaceOfTheTemporaryNeitherTakesTheBytesNorReplacesTheTarget)
{
    TempFolder folder;
    const std::string target = folder.file("out.bin");
    const std::string other = folder.file("other.bin");
    std::ofstream(target) << "old";
    std::ofstream(other) << "other";
    // Between the temporary's creation and its first byte, its name comes
    // to lead to another file.
    FileReplacement::setCreateWatch(
        [](const std::string& temporary, void* user) {
            std::remove(temporary.c_str());
            EXPECT_EQ(symlink(static_cast<const std::string*>(user)->c_str(), temporary.c_str()), 0);
        },
        const_cast<std::string*>(&other));
    corvane_test::LogRecorder log;
    EXPECT_FALSE(saveReplacing(target, true));
    // Clearing the watch keeps it from reaching any later save in the process.
    FileReplacement::setCreateWatch(nullptr, nullptr);
    EXPECT_EQ(corvane_test::readFile(other), "other");
    EXPECT_EQ(corvane_test::readFile(target), "old");
    struct stat kept;
    EXPECT_TRUE(lstat(target.c_str(), &kept) == 0 && S_ISREG(kept.st_mode)) << "the target is no link";
    // The planted link is removed along with the failed save.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"other.bin", "out.bin"}));
}

// A save that the system cuts short keeps the old file and names the
// system's reason, in its log line and to its caller (errno too), whether
// the writer looked at its writes or not.
TEST(FileReplacement, ASaveCutShortNamesTheSystemsReason)
{
    const struct
    {
        const char* name;
        size_t bytes;
        // Whether the writer hands commit what its writes showed, or true.
        bool checked;
        int error;
        bool logged;
    } cases[] = {
        {"buffered, unchecked", 100, false, EFBIG, true},
        {"one large write, unchecked", size_t(1) << 20, false, EFBIG, true},
        {"one large write, checked", size_t(1) << 20, true, EFBIG, false},
        {"up to the limit", 16, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string target = folder.file("out.bin");
        std::ofstream(target) << "old";
        corvane_test::LogRecorder log;
        const std::vector<char> bytes(c.bytes, 'x');
        bool saved = false;
        int error = -1;
        FileReplacement file;
        {
            // The limit holds only inside this block, for the open, the write and the commit.
            const corvane_test::FileSizeLimit limit(16);
            ASSERT_TRUE(file.open(target.c_str()));
            file.getStream().write(bytes.data(), int64_t(bytes.size()));
            saved = file.commit(!c.checked || !file.getStream().hasWriteError());
            // errno is read right after the commit, before the limit is lifted at the end of the
            // block.
            error = errno;
        }
        EXPECT_EQ(saved, c.error == 0);
        // getError keeps the system's number after the save, and 0 after a success.
        EXPECT_EQ(file.getError(), c.error);
        if (c.error != 0) {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(corvane_test::readFile(target), "old");
        }
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.bin"});
        // For the successful case strerror(0) is used, and the line must be absent.
        const std::string line = "cannot save " + target + ": writing out failed (" + std::strerror(c.error) + ")";
        EXPECT_EQ(log.contains(line), c.logged) << line;
    }
}
