#include "corvane/platform/core/Log.h"

#include <cerrno>

#include "corvane/platform/core/AutoBuffer.h"
#include "corvane/platform/core/StringFormat.h"

namespace vesk {

namespace {

// A caller that logs a failure may still name its reason afterwards: writing
// the line leaves errno as it was.
class ErrnoKept
{
public:
    ErrnoKept() : mError(errno) {}
    ~ErrnoKept() { errno = mError; }
    ErrnoKept(const ErrnoKept&) = delete;
    ErrnoKept& operator=(const ErrnoKept&) = delete;

private:
    int mError;
};

} // namespace

FILE* Log::sFileOut = nullptr;
FILE* Log::sConsoleOut = nullptr;
Log::Sink Log::sSink = nullptr;
void* Log::sSinkUser = nullptr;

void Log::setFileOut(const char* path)
{
    if (sFileOut)
        std::fclose(sFileOut);
    // "e": the log file is not inherited by programs the application starts.
    sFileOut = std::fopen(path, "we");
}

void Log::setConsoleOut(FILE* stream)
{
    sConsoleOut = stream;
}

void Log::info(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printOut(format, arguments);
    va_end(arguments);
}

void Log::error(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printOut(format, arguments);
    va_end(arguments);
}

void Log::beepAlert()
{
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

void Log::setSink(Sink sink, void* user)
{
    sSink = sink;
    sSinkUser = user;
}

void Log::printOut(const char* format, va_list arguments)
{
    const ErrnoKept kept;
    AutoBuffer<512, char> line;
    if (!StringFormat::formatArgs(line, format, arguments))
        return;
    if (sFileOut) {
        std::fprintf(sFileOut, "%s\n", line.data);
        std::fflush(sFileOut);
    }
    FILE* console = sConsoleOut ? sConsoleOut : stdout;
    std::fprintf(console, "%s\n", line.data);
    std::fflush(console);
    if (sSink)
        sSink(line.data, sSinkUser);
}

} // namespace vesk
