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
// the creation mask aside); false when the folder takes no new file.
bool createTemporaryBeside(const std::string& path, std::string& temporary)
{
    struct stat existing;
    const bool replaces = ::stat(path.c_str(), &existing) == 0;
    const mode_t mode = replaces ? existing.st_mode & 07777 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryName(path, attempt);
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
    removeAbandonedTemporaries(mTarget);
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
