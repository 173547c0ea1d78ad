#pragma once

#include <functional>

#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/resource/Resource.h"

namespace corvane_test {

// A made-up resource kind for cache tests: it counts its deaths and
// reloads as told.
class FakeResource : public vesk::Resource
{
public:
    static constexpr uint32_t sNoteType = vesk::fourCC("NOTE");
    static constexpr uint32_t sLeafType = vesk::fourCC("LEAF");

    explicit FakeResource(uint32_t type = sNoteType, int* deaths = nullptr) : mType(type), mDeaths(deaths) {}
    ~FakeResource() override
    {
        if (mDeaths)
            ++*mDeaths;
    }
    uint32_t getType() const override { return mType; }
    bool reload() override { return mOnReload ? mOnReload(*this) : Resource::reload(); }

    // A new one cached under the key, held by the cache alone.
    static FakeResource* cached(const char* key, uint32_t type = sNoteType, int* deaths = nullptr)
    {
        FakeResource* resource = new FakeResource(type, deaths);
        vesk::Resource::store(resource, key);
        return resource;
    }

    std::function<bool(FakeResource&)> mOnReload;

private:
    uint32_t mType;
    int* mDeaths;
};

} // namespace corvane_test
