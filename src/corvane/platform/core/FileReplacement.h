#pragma once

#include <string>

#include "corvane/platform/core/FileStream.h"

namespace vesk {

// Saves a file so that a failure leaves the old one intact: the bytes go to
// a new file beside the target, renamed over it only once every byte is
// written and the file closed cleanly. Destroyed without `commit`, the
// temporary file is removed. The temporary is named TARGET.partial-PID-N; a
// successful save also removes those that saves of ended processes left.
class FileReplacement
{
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the target's folder takes no new file.
    bool open(const char* path);
    FileStream& getStream() { return mStream; }
    // Renames over the target when written is true and the stream saw no
    // short write; false (the temporary removed) otherwise.
    bool commit(bool written);

private:
    void discard();

    FileStream mStream;
    std::string mTarget;
    std::string mTemporary;
};

} // namespace vesk
