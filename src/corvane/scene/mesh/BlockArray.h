#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace vesk {

// A growable array kept in blocks of N elements: elements never move once
// written, so growth never copies what is already there and a pointer to an
// element stays good until clear. Blocks are allocated when first needed;
// running out of memory throws std::bad_alloc, which the readers that use it
// catch at their entry.
template <typename T, size_t N>
class BlockArray
{
    static_assert(std::is_trivially_copyable<T>::value, "elements are copied as bytes");
    static_assert(N > 0, "a block holds at least one element");

public:
    uint64_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }

    T& operator[](uint64_t i) { return mBlocks[i / N][i % N]; }
    const T& operator[](uint64_t i) const { return mBlocks[i / N][i % N]; }

    // Blocks for n elements in all; the count is unchanged.
    void reserve(uint64_t n)
    {
        const uint64_t blocks = (n + N - 1) / N;
        while (mBlocks.size() < blocks)
            mBlocks.emplace_back(new T[N]);
    }

    T& push_back(const T& value)
    {
        reserve(mCount + 1);
        T& slot = (*this)[mCount];
        slot = value;
        ++mCount;
        return slot;
    }

    // Frees every block.
    void clear()
    {
        mBlocks.clear();
        mCount = 0;
    }

    // All elements in order into out, which holds size() elements.
    void copyTo(T* out) const
    {
        uint64_t left = mCount;
        for (size_t b = 0; left != 0; ++b) {
            const uint64_t count = left < N ? left : N;
            std::memcpy(out, mBlocks[b].get(), size_t(count) * sizeof(T));
            out += count;
            left -= count;
        }
    }

private:
    uint64_t mCount = 0;
    std::vector<std::unique_ptr<T[]>> mBlocks;
};

} // namespace vesk
