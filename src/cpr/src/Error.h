#pragma once

namespace cpr {

// One failure report, built on the reporter's stack: a sink that keeps any of
// it copies it before returning.
struct Error
{
    const char* message;
    const char* file;     // the reporting unit, e.g. "cpr/src/Render.cpp"
    const char* function; // the reporting operation, e.g. "create"
    int line;
};

} // namespace cpr
