#pragma once

#include <string>

namespace vesk {

// Tells the user that a file they named was not written, or not read: one
// OK box under a title, "<what> "<path>": <reason>.<after>". A failure that
// only the log knows leaves the user believing the work is on disk, or the
// file open.
class FileFailureBox
{
public:
    struct Words
    {
        const char* title;
        // The words before the file.
        const char* what;
        // The sentence after the reason, with its leading space; may be empty.
        const char* after;
    };

    static void show(const Words& words, const std::string& path, const std::string& reason);
    // The reasons of a failed write and of a file that does not open: the
    // system's words for the errno value read right after the failed step,
    // or, when no system call failed (0), that the data could not be
    // written whole, or that the file cannot be read (a folder, a device).
    static std::string writeReason(int error);
    static std::string openReason(int error);
};

} // namespace vesk
