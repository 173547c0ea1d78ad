#include "corvane/platform/core/FileStream.h"

#include <sys/stat.h>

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
    mWriteError = false;
    if (!path || !path[0] || (mode != OPEN_MODE_READ && mode != OPEN_MODE_WRITE))
        return false;
    // "e": files are not inherited by the helper programs the application starts.
    mFile = std::fopen(path, mode == OPEN_MODE_READ ? "rbe" : "wbe");
    if (!mFile)
        return false;
    mMode = mode;
    mPath = path;
    if (mode == OPEN_MODE_READ && !measureLength()) {
        close();
        return false;
    }
    return true;
}

bool FileStream::measureLength()
{
    // A folder opens for reading too, with a length that means nothing.
    struct stat info;
    if (fstat(fileno(mFile), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (fseeko(mFile, 0, SEEK_END) != 0)
        return false;
    mLength = ftello(mFile);
    return mLength >= 0 && fseeko(mFile, 0, SEEK_SET) == 0;
}

bool FileStream::close()
{
    if (mFile && std::fclose(mFile) != 0 && mMode == OPEN_MODE_WRITE)
        mWriteError = true;
    mFile = nullptr;
    mMode = OPEN_MODE_CLOSED;
    mLength = 0;
    return !mWriteError;
}

int64_t FileStream::read(void* dst, int64_t n)
{
    if (mMode != OPEN_MODE_READ) {
        Log::error("attempting to read a write-only FileStream!");
        return 0;
    }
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
    if (written != n)
        mWriteError = true;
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
    if (!mFile || std::feof(mFile))
        return true;
    return getPosition() >= mLength;
}

} // namespace vesk
