#include "corvane/platform/core/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace vesk {

namespace {

// The file a save replaces: the target of a symbolic link, so that the
// rename leaves the link a link; the path itself when nothing is there yet.
std::string resolveTarget(const char* path)
{
    char* real = ::realpath(path, nullptr);
    if (!real)
        return path;
    const std::string target(real);
    std::free(real);
    return target;
}

// A new, empty file beside the target, made with exclusive creation so
// that it is ours alone, and with the mode of the file it replaces (exactly,
// the creation mask aside); false when the folder takes no new file.
bool createTemporaryBeside(const std::string& path, std::string& temporary)
{
    struct stat existing;
    const bool replaces = ::stat(path.c_str(), &existing) == 0;
    const mode_t mode = replaces ? existing.st_mode & 07777 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".partial-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            const bool kept = !replaces || ::fchmod(fd, mode) == 0;
            ::close(fd);
            if (!kept)
                std::remove(temporary.c_str());
            return kept;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

FileReplacement::~FileReplacement()
{
    discard();
}

bool FileReplacement::open(const char* path)
{
    discard();
    if (!path)
        return false;
    mTarget = resolveTarget(path);
    if (!createTemporaryBeside(mTarget, mTemporary)) {
        mTemporary.clear();
        return false;
    }
    if (!mStream.open(mTemporary.c_str(), FileStream::OPEN_MODE_WRITE)) {
        discard();
        return false;
    }
    return true;
}

bool FileReplacement::commit(bool written)
{
    if (mTemporary.empty())
        return false;
    // A short write or a failed close means an incomplete file: the old one stays.
    const bool closed = mStream.close();
    if (!written || !closed || std::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
        discard();
        return false;
    }
    mTemporary.clear();
    return true;
}

void FileReplacement::discard()
{
    if (mTemporary.empty())
        return;
    mStream.close();
    std::remove(mTemporary.c_str());
    mTemporary.clear();
}

} // namespace vesk
