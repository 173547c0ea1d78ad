#pragma once

#include <algorithm>
#include <cstdint>
#include <new>

namespace vesk {

// A buffer with room for N elements inside the object and a heap block
// beyond that, so short texts and small blocks never allocate.
template <uint32_t N, typename T>
class AutoBuffer
{
public:
    T* data = mStorage;
    uint32_t size = 0;

    AutoBuffer() = default;
    AutoBuffer(const AutoBuffer&) = delete;
    AutoBuffer& operator=(const AutoBuffer&) = delete;
    virtual ~AutoBuffer() { freeHeap(); }

    // Makes room for exactly count elements, keeping the first ones when asked.
    // Returns false, with the buffer unchanged, when the heap block cannot be
    // had (sizes can come from files).
    bool resize(uint32_t count, bool keep)
    {
        if (count <= N)
            return moveInline(count, keep);
        T* block = new (std::nothrow) T[count];
        if (!block)
            return false;
        if (keep)
            std::copy(data, data + std::min(size, count), block);
        freeHeap();
        data = block;
        size = count;
        return true;
    }

    bool isInline() const { return data == mStorage; }

private:
    bool moveInline(uint32_t count, bool keep)
    {
        if (!isInline()) {
            if (keep && count != 0)
                std::copy(data, data + count, mStorage);
            freeHeap();
        }
        data = mStorage;
        size = count;
        return true;
    }

    void freeHeap()
    {
        if (!isInline())
            delete[] data;
        data = mStorage;
    }

    T mStorage[N] = {};
};

} // namespace vesk
