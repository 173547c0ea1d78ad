/*
 * Wraps a stdio FILE for reading or writing, opened from a path through openFile or from a given
 * descriptor, and both routes end in take, which records the mode and path and, for reading,
 * measures the length. Failures of write, flushBuffer, syncToDisk and a writing close all go
 * through noteWriteError, so the first reason is kept until the next open clears it. close reports
 * that reason and resets the mode and length.
 */
#include "corvane/platform/core/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "corvane/platform/core/Log.h"

namespace vesk {

FileStream::FileStream(const char* path, OpenMode mode)
{
    if (path)
        open(path, mode);
}

FileStream::~FileStream()
{
    close();
}

bool FileStream::open(const char* path, OpenMode mode)
{
    close();
    mWriteError = 0;
    // Only the read and write modes open, and an empty path is refused before any system call.
    if (!path || !path[0] || (mode != OPEN_MODE_READ && mode != OPEN_MODE_WRITE))
        return false;
    return take(openFile(path, mode), path, mode);
}

bool FileStream::openDescriptor(int fd, const char* path, OpenMode mode)
{
    close();
    mWriteError = 0;
    struct stat info;
    // For writing the descriptor is taken as given; for reading it must be a regular file, as
    // openFile requires of a path.
    const bool accepted = fd >= 0 && path && (mode == OPEN_MODE_WRITE ||
                                              (mode == OPEN_MODE_READ && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)));
    FILE* file = accepted ? ::fdopen(fd, mode == OPEN_MODE_READ ? "rb" : "wb") : nullptr;
    // From here on the descriptor is the stream's either way: one that is refused is closed here,
    // not left to the caller.
    if (!file && fd >= 0)
        ::close(fd);
    return take(file, path, mode);
}

bool FileStream::take(FILE* file, const char* path, OpenMode mode)
{
    mFile = file;
    if (!mFile)
        return false;
    mMode = mode;
    mPath = path;
    // A read stream whose length cannot be measured is closed again, and the open fails.
    if (mode == OPEN_MODE_READ && !measureLength()) {
        close();
        return false;
    }
    return true;
}

FILE* FileStream::openFile(const char* path, OpenMode mode)
{
    // Without O_NONBLOCK, opening a FIFO waits for its other end for ever;
    // with it, a FIFO opens at once for reading (and is refused below, as a
    // folder or device is) and is refused at once for writing when nothing
    // reads it. Not inherited by the helper programs the application starts.
    const int flags = mode == OPEN_MODE_READ ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info;
    const bool accepted = ::fstat(fd, &info) == 0 && (mode == OPEN_MODE_WRITE || S_ISREG(info.st_mode));
    // Non-blocking mode is needed only for the open, so it is cleared before stdio takes the
    // descriptor and later reads and writes block as usual; if clearing it fails, the file is
    // refused.
    FILE* file = accepted && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0
                     ? ::fdopen(fd, mode == OPEN_MODE_READ ? "rb" : "wb")
                     : nullptr;
    if (!file)
        ::close(fd);
    return file;
}

bool FileStream::measureLength()
{
    // Seeking to the end and back also leaves a read stream at its start, whatever position the
    // descriptor had before.
    if (fseeko(mFile, 0, SEEK_END) != 0)
        return false;
    mLength = ftello(mFile);
    return mLength >= 0 && fseeko(mFile, 0, SEEK_SET) == 0;
}

bool FileStream::close()
{
    // A failed fclose counts only when writing. The error stays until the next open, so calling
    // close again gives the same answer.
    if (mFile && std::fclose(mFile) != 0 && mMode == OPEN_MODE_WRITE)
        noteWriteError(errno);
    mFile = nullptr;
    mMode = OPEN_MODE_CLOSED;
    mLength = 0;
    return !mWriteError;
}

bool FileStream::flushBuffer()
{
    // Flushing or syncing a stream not open for writing is recorded as EBADF, so a commit on a
    // read or closed stream fails.
    if (mMode != OPEN_MODE_WRITE)
        noteWriteError(EBADF);
    else if (std::fflush(mFile) != 0)
        noteWriteError(errno);
    return !hasWriteError();
}

bool FileStream::syncToDisk()
{
    if (mMode != OPEN_MODE_WRITE)
        noteWriteError(EBADF);
    else if (::fsync(::fileno(mFile)) != 0)
        noteWriteError(errno);
    return !hasWriteError();
}

void FileStream::noteWriteError(int error)
{
    // The first failure is the reason the file is incomplete; what fails
    // after it follows from it.
    if (mWriteError == 0)
        mWriteError = error != 0 ? error : EIO;
}

int64_t FileStream::read(void* dst, int64_t n)
{
    if (mMode != OPEN_MODE_READ) {
        Log::error("attempting to read a write-only FileStream!");
        return 0;
    }
    // A zero or negative count reads nothing and does not touch the file.
    if (n <= 0)
        return 0;
    return static_cast<int64_t>(std::fread(dst, 1, static_cast<size_t>(n), mFile));
}

int64_t FileStream::write(const void* src, int64_t n)
{
    if (mMode != OPEN_MODE_WRITE) {
        Log::error("attempting to write to read-only FileStream!");
        return 0;
    }
    if (n <= 0)
        return 0;
    const int64_t written = static_cast<int64_t>(std::fwrite(src, 1, static_cast<size_t>(n), mFile));
    // Every short fwrite marks the stream, so a caller may ignore the returned counts and check
    // close or getWriteError at the end.
    if (written != n)
        noteWriteError(errno);
    return written;
}

int64_t FileStream::getPosition() const
{
    return mFile ? static_cast<int64_t>(ftello(mFile)) : 0;
}

bool FileStream::setPosition(int64_t position)
{
    return mFile && fseeko(mFile, position, SEEK_SET) == 0;
}

bool FileStream::seek(int64_t offset)
{
    return mFile && fseeko(mFile, offset, SEEK_CUR) == 0;
}

bool FileStream::reachedEnd() const
{
    // A closed stream counts as being at its end.
    if (!mFile || std::feof(mFile))
        return true;
    return getPosition() >= mLength;
}

} // namespace vesk
