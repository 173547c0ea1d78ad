#include "corvane/platform/core/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/Log.h"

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

// The temporary files of a target are named TARGET.partial-PID-N, PID being
// the saving process's.
const char* const sTemporaryMark = ".partial-";

std::string temporaryName(const std::string& path, int attempt)
{
    return path + sTemporaryMark + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

// The PID in the name of a temporary file of target (0 when name is not
// one); digits only, a dash, digits only.
pid_t temporaryOwner(const char* name, const std::string& target)
{
    const std::string prefix = target + sTemporaryMark;
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return 0;
    const char* rest = name + prefix.size();
    const size_t pidDigits = std::strspn(rest, "0123456789");
    if (pidDigits == 0 || pidDigits > 9 || rest[pidDigits] != '-')
        return 0;
    const char* attempt = rest + pidDigits + 1;
    const size_t attemptDigits = std::strspn(attempt, "0123456789");
    if (attemptDigits == 0 || attempt[attemptDigits] != 0)
        return 0;
    return static_cast<pid_t>(std::strtol(rest, nullptr, 10));
}

// A save cut short (power loss, a kill, a file-size limit) leaves its
// temporary file behind; the next save of the same target that succeeds
// removes those whose process has ended. A live process's file may be a
// save under way.
void removeAbandonedTemporaries(const std::string& target)
{
    const std::string folder = FilePath::getDirectoryOf(target.c_str());
    const std::string name = FilePath::removeDirectory(target.c_str());
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = temporaryOwner(entry->d_name, name);
        if (owner > 0 && owner != getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// A new, empty file beside the target, made with exclusive creation so
// that it is ours alone, and with the mode of the file it replaces (exactly,
// the creation mask aside): its descriptor, open for writing, or -1 when
// the folder takes no new file.
int createTemporaryBeside(const std::string& path, std::string& temporary)
{
    struct stat existing;
    const bool replaces = ::stat(path.c_str(), &existing) == 0;
    const mode_t mode = replaces ? existing.st_mode & 07777 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryName(path, attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            if (!replaces || ::fchmod(fd, mode) == 0)
                return fd;
            ::close(fd);
            std::remove(temporary.c_str());
            return -1;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// Indexed by the step, for the log line of one that fails.
constexpr const char* sStepNames[FileReplacement::STEP_COUNT] = {
    "writing out", "putting on the disk", "renaming over the old file", "putting the folder on the disk"};

} // namespace

bool (FileReplacement::*const FileReplacement::sActions[STEP_COUNT])() = {
    &FileReplacement::flushFile, &FileReplacement::syncFile, &FileReplacement::renameOverTarget,
    &FileReplacement::syncFolder};
FileReplacement::StepCheck FileReplacement::sStepCheck = nullptr;
void* FileReplacement::sStepUser = nullptr;
FileReplacement::CreateWatch FileReplacement::sCreateWatch = nullptr;
void* FileReplacement::sCreateUser = nullptr;

void FileReplacement::setStepCheck(StepCheck check, void* user)
{
    sStepCheck = check;
    sStepUser = user;
}

void FileReplacement::setCreateWatch(CreateWatch watch, void* user)
{
    sCreateWatch = watch;
    sCreateUser = user;
}

FileReplacement::~FileReplacement()
{
    discard();
}

bool FileReplacement::open(const char* path)
{
    discard();
    mError = EINVAL;
    if (!path)
        return false;
    mTarget = resolveTarget(path);
    const int fd = createTemporaryBeside(mTarget, mTemporary);
    if (fd < 0) {
        mError = errno;
        mTemporary.clear();
        return false;
    }
    struct stat created;
    if (::fstat(fd, &created) != 0) {
        mError = errno;
        ::close(fd);
        discard();
        return false;
    }
    mDevice = created.st_dev;
    mInode = created.st_ino;
    if (sCreateWatch)
        sCreateWatch(mTemporary, sCreateUser);
    if (!mStream.openDescriptor(fd, mTemporary.c_str())) {
        mError = errno;
        discard();
        return false;
    }
    mError = 0;
    return true;
}

bool FileReplacement::commit(bool written)
{
    if (mTemporary.empty())
        return false;
    // Renamed before its bytes are on the disk, the new file could after a
    // power cut stand empty under the target's name: the very loss the
    // temporary is there to prevent. A short write or a failed close means
    // an incomplete file as well: the old one stays.
    const bool onDisk = written && take(STEP_FLUSH) && take(STEP_SYNC_FILE);
    const bool closed = mStream.close();
    if (!written || (onDisk && !closed))
        mError = mStream.getWriteError();
    if (!onDisk || !closed || !take(STEP_RENAME)) {
        discard();
        return failed();
    }
    mTemporary.clear();
    removeAbandonedTemporaries(mTarget);
    return take(STEP_SYNC_FOLDER) || failed();
}

bool FileReplacement::failed() const
{
    // Callers that report errno after a save then name its reason, not
    // what the clean-up left there.
    if (mError != 0)
        errno = mError;
    return false;
}

bool FileReplacement::take(Step step)
{
    // What a refusal by the check reports.
    errno = EIO;
    bool (FileReplacement::*const action)() = sActions[step];
    if ((!sStepCheck || sStepCheck(step, sStepUser)) && (this->*action)())
        return true;
    // A write that failed before the step is why it fails.
    mError = mStream.hasWriteError() ? mStream.getWriteError() : errno;
    Log::error("cannot save %s: %s failed (%s)", mTarget.c_str(), sStepNames[step], std::strerror(mError));
    return false;
}

bool FileReplacement::flushFile()
{
    return mStream.flushBuffer();
}

bool FileReplacement::syncFile()
{
    return mStream.syncToDisk();
}

bool FileReplacement::renameOverTarget()
{
    // Something else under the temporary's name (put there by another
    // user) is not what was written: it never replaces the target.
    struct stat named;
    if (::lstat(mTemporary.c_str(), &named) != 0)
        return false;
    if (named.st_dev != mDevice || named.st_ino != mInode) {
        errno = ESTALE;
        return false;
    }
    return std::rename(mTemporary.c_str(), mTarget.c_str()) == 0;
}

bool FileReplacement::syncFolder()
{
    const std::string folder = FilePath::getDirectoryOf(mTarget.c_str());
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file system that cannot sync a folder (EINVAL) keeps a rename as
    // well as it can keep anything.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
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
