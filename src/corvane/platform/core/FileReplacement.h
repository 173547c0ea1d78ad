#pragma once

#include <cstdint>
#include <string>

#include "corvane/platform/core/FileStream.h"

namespace vesk {

// Saves a file so that a failure leaves the old one intact, and a power cut
// at any moment leaves either it or the new one whole under the target's
// name: the bytes go to a new file beside the target, renamed over it only
// once every byte is written and on the disk and the file closed cleanly,
// and the rename itself is put on the disk before the save counts.
// Destroyed without `commit`, the temporary file is removed. The temporary
// is named TARGET.partial-PID-N and written through the descriptor of its
// exclusive creation, so that nothing put under its name meanwhile (a link
// in a folder others write to) takes the bytes or is renamed over the
// target; a successful save also removes those that saves of ended
// processes left.
class FileReplacement
{
public:
    // What commit asks of the system, in this order.
    enum Step { STEP_FLUSH, STEP_SYNC_FILE, STEP_RENAME, STEP_SYNC_FOLDER, STEP_COUNT };
    // Sees each step just before it is taken; false makes the step fail as a
    // refusal by the system would.
    using StepCheck = bool (*)(Step step, void* user);
    // Sees the temporary's path just after it is made, before any byte is
    // written.
    using CreateWatch = void (*)(const std::string& temporary, void* user);

    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the target's folder takes no new file.
    bool open(const char* path);
    FileStream& getStream() { return mStream; }
    // Renames over the target when written is true, the stream saw no short
    // write and the bytes are on the disk; false (the temporary removed)
    // otherwise, and false too when the renamed file's folder cannot be put
    // on the disk (the new file then stands, but may not survive a power
    // cut). A step the system refuses is logged with the target's path.
    bool commit(bool written);
    // Why the last open or commit failed: the system's error number (the
    // stream's, when a write to it failed first), 0 when it did not fail or
    // when the writer gave up (written false) without a failed write. A
    // commit that fails for a reason leaves it in errno as well.
    int getError() const { return mError; }

    // Replaces the check of every step (tests); null lets every step run.
    static void setStepCheck(StepCheck check, void* user);
    // Watches every creation of a temporary (tests); null watches none.
    static void setCreateWatch(CreateWatch watch, void* user);

private:
    bool take(Step step);
    bool failed() const;
    bool flushFile();
    bool syncFile();
    bool renameOverTarget();
    bool syncFolder();
    void discard();

    static bool (FileReplacement::*const sActions[STEP_COUNT])();
    static StepCheck sStepCheck;
    static void* sStepUser;
    static CreateWatch sCreateWatch;
    static void* sCreateUser;

    FileStream mStream;
    std::string mTarget;
    std::string mTemporary;
    // The temporary's file as made: the name must still lead to it when it
    // is renamed.
    uint64_t mDevice = 0;
    uint64_t mInode = 0;
    int mError = 0;
};

} // namespace vesk
