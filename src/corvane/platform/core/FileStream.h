#pragma once

#include <cstdio>
#include <string>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// A stdio file opened for reading or for writing. A write that comes up
// short marks the stream with the system's reason, so whoever closes it can
// tell a truncated file from a saved one, and say why.
class FileStream : public Stream
{
public:
    enum OpenMode { OPEN_MODE_READ = 0, OPEN_MODE_WRITE = 1, OPEN_MODE_CLOSED = 2 };

    // Closed, then opened when a path is given.
    explicit FileStream(const char* path = nullptr, OpenMode mode = OPEN_MODE_READ);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Closes any open file first. Reading accepts regular files only; no
    // path makes it wait (a FIFO is refused at once).
    bool open(const char* path, OpenMode mode);
    // Writes through a descriptor already open for writing, or reads
    // through one open for reading (a regular file only, from its start);
    // the descriptor closes with the stream (at once when it cannot be
    // taken); path names it.
    bool openDescriptor(int fd, const char* path, OpenMode mode = OPEN_MODE_WRITE);
    // The descriptor of the open file, -1 while closed.
    int descriptor() const { return mFile ? ::fileno(mFile) : -1; }
    // False when a write since opening came up short or the file could not
    // be closed cleanly: the file on disk is then incomplete.
    bool close();
    bool hasWriteError() const { return mWriteError != 0; }
    // The error number of the first write, flush, sync or close since
    // opening that failed (EIO when the system gave none); 0 when none did.
    int getWriteError() const { return mWriteError; }
    // Hands the bytes still buffered to the system; false, and the stream
    // marked as written short, when it takes them not all.
    bool flushBuffer();
    // Waits until the system has put every byte handed to it on the disk,
    // so that they survive a power cut; false, marking the stream, when it
    // cannot.
    bool syncToDisk();

    bool valid() const override { return mMode != OPEN_MODE_CLOSED; }
    int64_t read(void* dst, int64_t n) override;
    int64_t write(const void* src, int64_t n) override;
    // Measured when the file was opened; 0 for a file opened for writing.
    int64_t length() const override { return mLength; }
    int64_t getPosition() const override;
    bool setPosition(int64_t position) override;
    bool seek(int64_t offset) override;
    bool reachedEnd() const override;
    // The path it was opened with; null while closed.
    const char* getPath() const override { return mMode == OPEN_MODE_CLOSED ? nullptr : mPath.c_str(); }

private:
    static FILE* openFile(const char* path, OpenMode mode);
    // Makes an opened file the stream's; false (closed) for none.
    bool take(FILE* file, const char* path, OpenMode mode);
    bool measureLength();
    void noteWriteError(int error);

    FILE* mFile = nullptr;
    std::string mPath;
    int64_t mLength = 0;
    OpenMode mMode = OPEN_MODE_CLOSED;
    int mWriteError = 0;
};

} // namespace vesk
