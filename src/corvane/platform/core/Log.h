#pragma once

#include "corvane/platform/core/PrintfFormat.h"

#include <cstdarg>
#include <cstdio>

namespace vesk {

// The message sink: printf-style lines to the console (standard output
// unless moved) and, once opened, to the log file, which is flushed after
// every line. There are no levels, prefixes or time stamps: info and error
// write the same way. Logging leaves errno as it found it.
class Log
{
public:
    // Receives every line as well (tests record what was logged).
    using Sink = void (*)(const char* line, void* user);

    static void setFileOut(const char* path);
    // A program whose standard output is its report (a benchmark writing
    // JSON) moves the console lines elsewhere; null puts standard output back.
    static void setConsoleOut(FILE* stream);
    static void info(const char* format, ...) VESK_PRINTF_FORMAT(1, 2);
    static void error(const char* format, ...) VESK_PRINTF_FORMAT(1, 2);
    static void beepAlert();

    static void setSink(Sink sink, void* user);

private:
    static void printOut(const char* format, va_list arguments) VESK_PRINTF_FORMAT(1, 0);

    static FILE* sFileOut;
    static FILE* sConsoleOut;
    static Sink sSink;
    static void* sSinkUser;
};

} // namespace vesk
