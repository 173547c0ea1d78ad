/*
 * Wraps a Stream in a glibc cookie FILE: the cookie is the stream itself, and the mode picks which
 * of the read or write callbacks is installed and the mode string. close flushes and closes once
 * and then clears mFile, so the destructor's call after an explicit close does nothing.
 */
#include "corvane/platform/core/StreamStdioFile.h"

#include <sys/types.h>

#include <cstdint>

namespace vesk {

namespace {

ssize_t readStream(void* cookie, char* buffer, size_t size)
{
    return static_cast<ssize_t>(static_cast<Stream*>(cookie)->read(buffer, static_cast<int64_t>(size)));
}

// stdio takes a count below size as a failed write.
ssize_t writeStream(void* cookie, const char* buffer, size_t size)
{
    return static_cast<ssize_t>(static_cast<Stream*>(cookie)->write(buffer, static_cast<int64_t>(size)));
}

} // namespace

StreamStdioFile::StreamStdioFile(Stream& stream, Mode mode)
{
    cookie_io_functions_t functions = {};
    if (mode == MODE_READ)
        functions.read = readStream;
    else
        functions.write = writeStream;
    mFile = fopencookie(&stream, mode == MODE_READ ? "rb" : "wb", functions);
}

StreamStdioFile::~StreamStdioFile()
{
    close();
}

bool StreamStdioFile::close()
{
    if (!mFile)
        return false;
    // Flushing first hands buffered output to writeStream; ferror also catches a write that failed
    // before the flush.
    const bool written = std::fflush(mFile) == 0 && !std::ferror(mFile);
    const bool closed = std::fclose(mFile) == 0;
    mFile = nullptr;
    return written && closed;
}

} // namespace vesk
