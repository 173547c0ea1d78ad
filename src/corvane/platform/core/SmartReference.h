/*
 * Keeps an object's reference count in step with the pointers that hold it: every constructor that
 * takes a pointer adds a reference, and the destructor releases one. Moves hand the pointer over
 * without touching the count. Each assignment builds a temporary and swaps with it, so the old
 * object is released only when that temporary dies.
 */
#pragma once

#include "corvane/platform/core/SmartReferenceObject.h"

#include <utility>

namespace vesk {

// Intrusive counted pointer to a SmartReferenceObject. Back links (parents,
// owners) stay plain pointers so that no cycle keeps objects alive.
template <typename T>
class SmartReference
{
public:
    SmartReference() = default;
    // A newly made object goes from 0 to 1 here, so the last release deletes it.
    SmartReference(T* object) : mObject(object) { acquire(); }
    SmartReference(const SmartReference& other) : mObject(other.mObject) { acquire(); }
    // The source is left null, so its destructor releases nothing.
    SmartReference(SmartReference&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
    template <typename U>
    SmartReference(const SmartReference<U>& other) : mObject(other.get()) { acquire(); }
    ~SmartReference() { release(); }

    SmartReference& operator=(const SmartReference& other)
    {
        // The new object is acquired before the old one is released, so assigning a reference to
        // itself never lets the count reach 0.
        SmartReference(other).swap(*this);
        return *this;
    }
    SmartReference& operator=(SmartReference&& other) noexcept
    {
        SmartReference(std::move(other)).swap(*this);
        return *this;
    }
    SmartReference& operator=(T* object)
    {
        SmartReference(object).swap(*this);
        return *this;
    }

    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }
    bool operator==(const SmartReference& other) const { return mObject == other.mObject; }
    bool operator!=(const SmartReference& other) const { return mObject != other.mObject; }

    void swap(SmartReference& other) noexcept { std::swap(mObject, other.mObject); }

private:
    void acquire()
    {
        if (mObject)
            mObject->addReference();
    }
    void release()
    {
        if (mObject)
            mObject->releaseReference();
        mObject = nullptr;
    }

    T* mObject = nullptr;
};

} // namespace vesk
