/*
 * Tests the reference counting of SmartReference over objects derived from SmartReferenceObject;
 * Counted counts its own destructions through a pointer to an int outside it. Copies, including
 * one into a reference to the base type, add to the count, and a move hands the reference over
 * without changing it. The object is deleted once, when its last reference goes or when a
 * reference is assigned another object or nullptr.
 */
#include <gtest/gtest.h>

#include "corvane/platform/core/SmartReference.h"

using vesk::SmartReference;
using vesk::SmartReferenceObject;

namespace {

struct Counted : SmartReferenceObject {
    explicit Counted(int* deaths) : mDeaths(deaths) {}
    ~Counted() override { ++*mDeaths; }
    int* mDeaths;
};

} // namespace

TEST(SmartReference, LastReleaseDeletes)
{
    int deaths = 0;
    Counted* object = new Counted(&deaths);
    EXPECT_EQ(object->getReferenceCount(), 0);
    {
        SmartReference<Counted> first(object);
        EXPECT_EQ(object->getReferenceCount(), 1);
        SmartReference<Counted> second = first;
        SmartReference<SmartReferenceObject> base = first;
        EXPECT_EQ(object->getReferenceCount(), 3);
        SmartReference<Counted> moved = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(object->getReferenceCount(), 3);
        // Assigning a reference to itself must neither release the object nor add to its count.
        first = first;
        EXPECT_EQ(object->getReferenceCount(), 3);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(SmartReference, ReassignReleasesThePreviousObject)
{
    int deaths = 0;
    SmartReference<Counted> reference(new Counted(&deaths));
    reference = new Counted(&deaths);
    EXPECT_EQ(deaths, 1);
    reference = nullptr;
    EXPECT_EQ(deaths, 2);
}
