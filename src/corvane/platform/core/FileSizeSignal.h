#pragma once

namespace vesk {

// By default a write that would take a file past the process's file-size
// limit ends the process (SIGXFSZ), and with it every change not yet saved.
// With the signal ignored the write fails instead (EFBIG), and the save
// fails as on a full disk: the old file stays whole and the user is told.
// Every program that writes files calls this first.
class FileSizeSignal
{
public:
    static void ignore();
};

} // namespace vesk
