#pragma once

#include <cstdio>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// A stdio FILE whose reads and writes go to a Stream, for the codec
// libraries whose interfaces take a FILE. The stream stays the caller's:
// closing the FILE leaves it open, at wherever the FILE's buffering left it.
class StreamStdioFile
{
public:
    enum Mode { MODE_READ = 0, MODE_WRITE = 1 };

    StreamStdioFile(Stream& stream, Mode mode);
    ~StreamStdioFile();
    StreamStdioFile(const StreamStdioFile&) = delete;
    StreamStdioFile& operator=(const StreamStdioFile&) = delete;

    // Null when no FILE could be made.
    FILE* get() const { return mFile; }
    // Hands buffered output to the stream and closes the FILE: false when
    // anything written through it did not reach the stream.
    bool close();

private:
    FILE* mFile;
};

} // namespace vesk
