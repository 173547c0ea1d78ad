#pragma once

#include <assimp/IOStream.hpp>

#include <cstdint>
#include <memory>

#include "corvane/platform/core/BufferedReader.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

class FBXIOSystem;

// The import library's read-only file over our own open stream, through a
// 1 MiB read-ahead window. The library may open the file more than once
// (it sniffs headers); each translator keeps its own position, and the one
// that last read owns the stream: another one that reads after it rebuilds
// its window from its own position first.
class FBXStreamTranslator final : public Assimp::IOStream
{
public:
    static constexpr uint32_t sWindowBytes = 1048576;

    FBXStreamTranslator(Stream& stream, FBXIOSystem& system) : mStream(stream), mSystem(system) {}

    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override;
    size_t Tell() const override { return size_t(mPosition); }
    size_t FileSize() const override { return size_t(mStream.length()); }
    void Flush() override {}

private:
    Stream& mStream;
    FBXIOSystem& mSystem;
    int64_t mPosition = 0;
    std::unique_ptr<BufferedReader> mReader;
};

} // namespace vesk
