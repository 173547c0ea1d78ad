#include "corvane/scene/objects/ModelReaderProcess.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <sstream>

#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/services/ChildOutputStream.h"
#include "corvane/platform/services/ChildProcess.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/objects/ReaderReply.h"

namespace vesk {

std::string ModelReaderProcess::sProgram;
int64_t ModelReaderProcess::sTimeLimitMilliseconds = sDefaultTimeLimitMilliseconds;
#if defined(__SANITIZE_ADDRESS__)
// A sanitized reader reserves terabytes of address space for its shadow
// memory and cannot start under any limit: a sanitized build sets none.
uint64_t ModelReaderProcess::sAddressSpaceLimit = 0;
#else
uint64_t ModelReaderProcess::sAddressSpaceLimit = sDefaultAddressSpaceLimit;
#endif

namespace {

bool isProgram(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}

// Where the reader may lie from the running program's folder, in the order
// they are tried: the installed place first, where a package keeps its
// private programs, so that a program of the same name beside an installed
// one is never taken for ours; then the build's, beside the program and in
// the folder above (a tool or test program in a folder of the build).
const char* const sReaderPlaces[] = {"../lib/corvane/", "", "../"};

// Each line of the text that is not empty, as ours; the last one logged.
std::string logLines(std::istringstream& text)
{
    std::string last;
    for (std::string line; std::getline(text, line);)
        if (!line.empty()) {
            Log::error("%s", line.c_str());
            last = line;
        }
    return last;
}

// The reader's own log lines, one by one, as ours, less the first when the
// kept lines are the end of more (it is then the end of a line); then the
// library's words from the reply, a line each, unless its log already ended
// with them.
void relayLastWords(const ChildProcess& child, const std::string& libraryWords)
{
    std::istringstream text(child.errorOutput());
    std::string cut;
    if (child.errorOutputCut())
        std::getline(text, cut);
    std::istringstream words(libraryWords);
    if (logLines(text) != libraryWords)
        logLines(words);
}

// How the import ended, from how the reader ended, whether its reply was
// read whole and whether we killed it for a reply that went wrong (its
// SIGKILL is then ours); REASON_NONE when it succeeded.
ImportFailure judge(const ChildProcessEnd& end, bool replied, bool killed, int64_t timeLimit)
{
    using Kind = ChildProcessEnd::Kind;
    if (end.kind == Kind::END_TIMED_OUT)
        return {ImportFailure::REASON_READER_TIME, int(timeLimit)};
    if (end.kind == Kind::END_SIGNALLED)
        return killed && end.code == SIGKILL ? ImportFailure{ImportFailure::REASON_READER_REPLY, 0}
                                                     : ImportFailure{ImportFailure::REASON_READER_STOPPED, end.code};
    if (end.kind != Kind::END_EXITED)
        return {ImportFailure::REASON_READER_FAILED, -1};
    // Per status the reader ends with after a whole reply, the import's end.
    static const struct
    {
        int status;
        ImportFailure::Reason reason;
    } sReplied[] = {
        {ReaderReply::EXIT_READ, ImportFailure::REASON_NONE},
        {ReaderReply::EXIT_READ_IN_PART, ImportFailure::REASON_PART_MEMORY},
        {ReaderReply::EXIT_READ_DAMAGED_PART, ImportFailure::REASON_PART_DAMAGED},
        {ReaderReply::EXIT_REFUSED, ImportFailure::REASON_READ},
    };
    if (end.code == ReaderReply::EXIT_OUT_OF_MEMORY)
        return {ImportFailure::REASON_READER_MEMORY, 0};
    for (const auto& row : sReplied)
        if (end.code == row.status)
            return {replied ? row.reason : ImportFailure::REASON_READER_REPLY, 0};
    return {ImportFailure::REASON_READER_FAILED, end.code};
}

// Whether the import brought the reader's meshes, all or in part.
bool imported(const ImportFailure& failure)
{
    return failure.reason == ImportFailure::REASON_NONE || failure.inPart();
}

} // namespace

std::string ModelReaderProcess::program()
{
    if (!sProgram.empty())
        return sProgram;
    char executable[4096];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length <= 0)
        return "";
    executable[length] = '\0';
    const std::string folder = FileSystem::getDirectoryOf(executable);
    for (const char* place : sReaderPlaces) {
        const std::string candidate = folder + place + sProgramName;
        if (isProgram(candidate))
            return candidate;
    }
    return "";
}

int64_t ModelReaderProcess::timeLimitFor(int64_t fileBytes)
{
    constexpr int64_t bytesPerMillisecond = 1000;
    return sTimeLimitMilliseconds + std::max<int64_t>(fileBytes, 0) / bytesPerMillisecond;
}

bool ModelReaderProcess::read(Stream& stream, const char* path, int tangentMethod, std::vector<NamedMesh>& out,
                              ImportFailure& failure)
{
    out.clear();
    const FileStream* file = dynamic_cast<const FileStream*>(&stream);
    ChildProcessDesc desc;
    // After "--" a path is a path whatever it starts with.
    desc.arguments = {program(), "--tangents", std::to_string(tangentMethod), "--", path};
    desc.input = file ? file->descriptor() : -1;
    desc.captureOutput = true;
    desc.captureError = true;
    desc.timeLimitMilliseconds = timeLimitFor(stream.length());
    // A fresh process faults in every page it uses: in large pages, where the
    // system gives them on request, a large file costs a fraction of the faults.
    desc.environment = {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"};
    desc.addressSpaceLimit = sAddressSpaceLimit;
    ChildProcess child;
    if (desc.input < 0 || desc.arguments.front().empty() || !child.start(desc)) {
        failure = {ImportFailure::REASON_READER_FAILED, -1};
        Log::error("cannot import model %s: %s", path, failure.describe().c_str());
        return false;
    }
    const int64_t position = stream.getPosition();
    ChildOutputStream reply(child, nullptr);
    std::string libraryWords;
    std::string refusal;
    const bool replied = ReaderReply::read(reply, tangentMethod, out, libraryWords, &refusal);
    // A reply that went wrong while the reader still writes: the reader is
    // stopped, and its SIGKILL is ours. A reply that ended early is the
    // reader ending by itself, however it ends: it is waited for.
    const bool killed = !replied && !reply.reachedEnd();
    if (killed)
        child.kill();
    const ChildProcessEnd end = child.wait(nullptr);
    // The reader read the file through the same open file, from its own place.
    stream.setPosition(position);
    failure = judge(end, replied, killed, desc.timeLimitMilliseconds);
    // What the reader said (a transform it left out, a part the library
    // dropped) counts as much when the import succeeds; the reply's own
    // fault only when it is the failure, not when the reader ended first.
    relayLastWords(child, libraryWords);
    if (failure.reason == ImportFailure::REASON_READER_REPLY && !refusal.empty())
        Log::error("%s", refusal.c_str());
    if (failure.inPart()) {
        failure.libraryWords = libraryWords;
        Log::error("model %s imported in part: %s", path, failure.describe().c_str());
    }
    if (imported(failure))
        return true;
    out.clear();
    Log::error("cannot import model %s: %s", path, failure.describe().c_str());
    return false;
}

} // namespace vesk
