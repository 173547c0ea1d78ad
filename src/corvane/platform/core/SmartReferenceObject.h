#pragma once

namespace vesk {

// Base of every object shared through SmartReference. The count is plain and
// non-atomic: shared objects live on the main thread only. A new object
// starts at 0; the first reference makes it 1.
class SmartReferenceObject
{
public:
    SmartReferenceObject() = default;
    SmartReferenceObject(const SmartReferenceObject&) : mReferenceCount(0) {}
    SmartReferenceObject& operator=(const SmartReferenceObject&) { return *this; }
    virtual ~SmartReferenceObject() = default;

    void addReference() { ++mReferenceCount; }
    // Deletes the object when the count reaches 0 or below.
    void releaseReference()
    {
        if (--mReferenceCount <= 0)
            delete this;
    }
    int getReferenceCount() const { return mReferenceCount; }

private:
    int mReferenceCount = 0;
};

} // namespace vesk
