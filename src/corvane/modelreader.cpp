// The model reader: reads one model file of the import library's formats
// (FBX, COLLADA, DXF, 3D Studio) and replies with its meshes, so that the
// library runs in a process of its own and whatever it does with a file
// cannot end the program (ModelReaderProcess starts it):
//   modelreader [--tangents N] PATH < the open model file > the reply
// The path names the format and no file is opened by it: the library reads
// standard input only. The reply (ReaderReply) goes to standard output, the
// log lines to standard error. Exit statuses: ReaderReply::Exit, and as
// every program's, 0 after the usage for --help and 2 for a line that
// breaks the rule (CommandLine).
#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/scene/import/FBXReader.h"
#include "corvane/scene/import/ImportLibraryLog.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "corvane/scene/objects/ReaderMemory.h"
#include "corvane/scene/objects/ReaderReply.h"
#include "corvane/scene/objects/ReaderReplyWriter.h"

namespace {

using vesk::ReaderReply;
using vesk::ReaderReplyWriter;

std::string sLastError;

// The tangent methods a mesh's frame is made by, as the program's import
// offers them.
constexpr int sFirstMethod = vesk::TangentGenerator::TANGENT_METHOD_BUILTIN;
constexpr int sLastMethod = vesk::TangentGenerator::TANGENT_METHOD_3DSMAX;

void keepLine(const char* line, void*)
{
    sLastError = line;
}

// A benchmark that weighs both processes of an import names a file here:
// the reader leaves in it its own peak resident size ("VmHWM: ... kB"), the
// kernel's high-water mark of this process alone, which no parent can read
// once the reader has ended.
void leavePeak()
{
    const char* path = std::getenv("CORVANE_READER_PEAK_FILE");
    if (!path || !*path)
        return;
    std::ifstream status("/proc/self/status");
    std::ofstream out(path, std::ios::trunc);
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            out << line << '\n';
}

} // namespace

// The library leaks what it built when it gives up on some broken files:
// leaks whose stack passes through it are its own, and must not turn a
// refusal into a failed reader.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

#if defined(__SANITIZE_ADDRESS__)
// A wild access in the library must reach the program as the signal it is,
// as it does in a build without the sanitizer.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0";
}
#else
// The library's C code (its XML parser among it) allocates with malloc,
// whose failure no new-handler sees, and may report it as a broken file:
// the reader's own malloc, calloc and realloc pass each request on to the C
// library's and note one that fails with its size (ReaderMemory::noteFailure;
// operator new asks malloc too). A sanitized reader keeps its allocator,
// which ends the reader at a failed allocation.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace {

// A request of 0 bytes may give no block without failing.
void* noted(void* block, size_t bytes)
{
    if (!block && bytes != 0)
        vesk::ReaderMemory::noteFailure(bytes);
    return block;
}

} // namespace

extern "C" void* malloc(size_t size) noexcept
{
    return noted(__libc_malloc(size), size);
}

// A count and size whose product overflows ask for more than there is.
extern "C" void* calloc(size_t count, size_t size) noexcept
{
    const size_t bytes = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
    return noted(__libc_calloc(count, size), bytes);
}

// A size of 0 frees the block and gives none back.
extern "C" void* realloc(void* block, size_t size) noexcept
{
    return noted(__libc_realloc(block, size), size);
}
#endif

int main(int argc, char** argv)
{
    vesk::ReaderMemory::install();
    // The reader lives for one file: memory it frees is kept for its next
    // allocations instead of going back to the system and being faulted in
    // afresh, which on a virtual machine costs as much as the reading. Only
    // blocks of 32 MiB and more go back when freed: kept, the library's
    // largest parse buffers would stay resident beside the meshes built
    // after them, and the reader's peak would stand far above the library's.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    vesk::Log::setConsoleOut(stderr);
    vesk::Log::setSink(keepLine, nullptr);
    const vesk::CommandLine line(argc, argv,
                                 {{"--tangents", vesk::CommandLine::OPTION_WHOLE, sFirstMethod, sLastMethod}});
    const std::string usage = vesk::StringFormat::text(
        "usage: modelreader [--tangents N] PATH < model > reply  (N from %d to %d)", sFirstMethod, sLastMethod);
    if (const int status = line.answer(usage, 1); status != vesk::CommandLine::GO_ON)
        return status;
    const char* path = line.getOperands()[0].c_str();
    const int tangentMethod = int(line.number("--tangents"));
    vesk::FileStream model;
    if (!model.openDescriptor(dup(STDIN_FILENO), path, vesk::FileStream::OPEN_MODE_READ)) {
        vesk::Log::error("the model reader reads a file on its standard input");
        return ReaderReply::EXIT_USAGE;
    }
    // What the library warns of in a file it reads reaches the program in
    // the reply's end record.
    const vesk::ImportLibraryLog libraryLog;
    std::vector<vesk::NamedMesh> meshes;
    bool ranOutOfMemory = false;
    bool read = false;
    bool inPart = false;
    bool damagedPart = false;
    {
        const vesk::ReaderMemory::Import import;
        read = vesk::FBXReader::read(model, path, tangentMethod, meshes, &ranOutOfMemory);
        // A file refused after an allocation failed is refused for memory:
        // with more of it the same file may well be read. A file read after
        // one failed was read in part: the library left out what it could
        // not make, for memory or, past any machine's, for the file's fault
        // (memory is told first: that much a user can act on).
        ranOutOfMemory = ranOutOfMemory || (!read && import.allocationFailed());
        inPart = read && import.allocationFailed();
        damagedPart = read && import.requestBeyondReach();
    }
    if (ranOutOfMemory)
        vesk::ReaderMemory::ranOut();
    vesk::FileStream reply;
    bool sent = reply.openDescriptor(dup(STDOUT_FILENO), "the reply");
    for (vesk::NamedMesh& mesh : meshes) {
        sent = sent && ReaderReplyWriter::writeMesh(reply, mesh);
        mesh.mesh = vesk::SmartReference<vesk::Mesh>();
    }
    sent = sent && ReaderReplyWriter::writeEnd(reply, uint32_t(meshes.size()), read ? libraryLog.words() : sLastError) &&
           reply.close();
    leavePeak();
    if (!sent)
        return ReaderReply::EXIT_NOT_SENT;
    if (!read)
        return ReaderReply::EXIT_REFUSED;
    if (inPart)
        return ReaderReply::EXIT_READ_IN_PART;
    return damagedPart ? ReaderReply::EXIT_READ_DAMAGED_PART : ReaderReply::EXIT_READ;
}
