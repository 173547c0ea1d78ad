#pragma once

#include <cstdint>

namespace vesk {

// The abstract byte stream that all file and memory input and output goes
// through. Positions and sizes are signed 64-bit.
class Stream
{
public:
    virtual ~Stream() = default;

    virtual bool valid() const = 0;
    // Bytes read into dst, at most n; fewer at the end, never negative.
    virtual int64_t read(void* dst, int64_t n) = 0;
    virtual int64_t write(const void* src, int64_t n) = 0;
    // The end of a unit of output; streams that keep output in units act on it.
    virtual void flush() {}
    virtual int64_t length() const = 0;
    virtual int64_t getPosition() const = 0;
    virtual bool setPosition(int64_t position) = 0;
    virtual bool seek(int64_t offset);
    virtual bool reachedEnd() const;
    // The path of the file the stream reads or writes, for messages; null
    // for streams that are no file.
    virtual const char* getPath() const { return nullptr; }
};

} // namespace vesk
