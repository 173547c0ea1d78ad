#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/platform/core/Stream.h"
#include "corvane/scene/import/ImportFailure.h"
#include "corvane/scene/mesh/NamedMesh.h"

namespace vesk {

// The import library's formats read by a program of our own, the model
// reader, so that nothing the library does with a file (an assertion that
// aborts, a wild read) can end this program. The reader is started with an
// argument vector, never forked without exec (this program runs threads and
// a GL context); it reads the open model file as its standard input, runs
// under its own address-space and time limits, and replies with the meshes
// (ReaderReply), which are read and checked as they come. How the import
// ended comes from what was done: the reader is killed only for a reply
// that went wrong while it still wrote, so a signal we did not send is
// always the reader's own. The reader's own log lines (standard error)
// become ours, whether the import fails or not.
class ModelReaderProcess
{
public:
    static constexpr const char* sProgramName = "modelreader";
    static constexpr int64_t sDefaultTimeLimitMilliseconds = 120000;
    static constexpr uint64_t sDefaultAddressSpaceLimit = uint64_t(32) << 30;

    // The meshes of the file the stream reads (a file stream; the path names
    // the format and the group), failure REASON_NONE, or REASON_PART_MEMORY
    // (REASON_PART_DAMAGED) with a log line when the reader left part of the
    // file out for memory (for a request beyond any machine's memory). The
    // import library's warnings and errors on the file are logged a line
    // each, and an import in part carries them for its box.
    // False, with failure set and a log line, when the reader cannot be
    // started, stops by a signal, runs out of memory or time, refuses the
    // file, fails otherwise, or sends a reply that cannot be read; out is
    // then empty. The stream is left where it was.
    static bool read(Stream& stream, const char* path, int tangentMethod, std::vector<NamedMesh>& out,
                     ImportFailure& failure);

    // The reader program: the one set, else sProgramName in the installed
    // place ("lib/corvane" beside the running program's folder), beside the
    // running program, or in the folder above it (a tool or test program in
    // a folder of the build); empty when there is none.
    static std::string program();
    // The reader's time for a file of this many bytes: the time limit, and
    // a second more per megabyte, many times what the library takes, so that
    // a large file is never refused for time on a slow machine while a
    // reader stuck on a small one is still stopped within minutes.
    static int64_t timeLimitFor(int64_t fileBytes);
    // Tests stand a program of their own in (empty: back to the search) and
    // shorten the time limit.
    static void setProgram(const std::string& path) { sProgram = path; }
    static void setTimeLimit(int64_t milliseconds) { sTimeLimitMilliseconds = milliseconds; }
    static int64_t getTimeLimit() { return sTimeLimitMilliseconds; }
    // The reader's address-space limit in bytes, 0 for none (a sanitized
    // build's, whose reader cannot start under one); tests run a reader
    // built without the sanitizers under one of their own.
    static void setAddressSpaceLimit(uint64_t bytes) { sAddressSpaceLimit = bytes; }
    static uint64_t getAddressSpaceLimit() { return sAddressSpaceLimit; }

private:
    static std::string sProgram;
    static int64_t sTimeLimitMilliseconds;
    static uint64_t sAddressSpaceLimit;
};

} // namespace vesk
