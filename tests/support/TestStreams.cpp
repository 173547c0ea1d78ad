#include "support/TestStreams.h"

#include <algorithm>

namespace corvane_test {

int64_t LimitedWriteStream::write(const void* src, int64_t n)
{
    const int64_t allowed = std::clamp<int64_t>(mLimit - mWritten, 0, n);
    const int64_t written = MemoryWriteStream::write(src, allowed);
    mWritten += written;
    return written;
}

bool EndRefusingStream::setPosition(int64_t position)
{
    return position < length() && MemoryReadStream::setPosition(position);
}

std::string contents(const vesk::MemoryWriteStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()), static_cast<size_t>(stream.length()));
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

} // namespace corvane_test
