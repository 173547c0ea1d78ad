#include "corvane/platform/resource/Resource.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "corvane/platform/core/Log.h"

namespace vesk {

namespace {

// std::string orders by unsigned bytes, as strcmp does.
using ResourceMap = std::map<std::string, SmartReference<Resource>>;
using Entry = std::pair<std::string, SmartReference<Resource>>;

ResourceMap& resourceMap()
{
    static ResourceMap sResourceMap;
    return sResourceMap;
}

// The cursor of a walk: the key handed out last, so that a removed entry
// leaves the walk where it was instead of behind a dead map node.
class Iterator_container : public SmartReferenceObject
{
public:
    ResourceMap::iterator next(ResourceMap& map) const { return mStarted ? map.upper_bound(mKey) : map.begin(); }
    void moveTo(const std::string& key)
    {
        mKey = key;
        mStarted = true;
    }

private:
    std::string mKey;
    bool mStarted = false;
};

std::function<bool(const Resource&)> hasType(uint32_t type)
{
    return [type](const Resource& resource) { return resource.getType() == type; };
}

// The entries that pass, in key order, still holding their references.
std::vector<Entry> selectEntries(const std::function<bool(const Resource&)>& pass)
{
    std::vector<Entry> entries;
    for (const auto& entry : resourceMap())
        if (pass(*entry.second))
            entries.emplace_back(entry);
    return entries;
}

// Takes the entries out of the cache. Their references go only when the
// caller's list does, so a destructor that touches the cache never meets a
// walk in progress.
void dropEntries(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries)
        resourceMap().erase(entry.first);
}

} // namespace

Resource* Resource::get(const char* key)
{
    if (!key)
        return nullptr;
    const auto found = resourceMap().find(key);
    return found == resourceMap().end() ? nullptr : found->second.get();
}

Resource* Resource::get(const char* key, uint32_t type)
{
    Resource* resource = get(key);
    return resource && resource->getType() == type ? resource : nullptr;
}

const char* Resource::findKey(const Resource* resource)
{
    for (const auto& entry : resourceMap())
        if (entry.second.get() == resource)
            return entry.first.c_str();
    return nullptr;
}

void Resource::store(Resource* resource, const char* key)
{
    // Held for the call, so that a resource nobody else holds is destroyed
    // when the key is taken, and kept when the cache takes it.
    const SmartReference<Resource> held(resource);
    if (resource && key)
        resourceMap().emplace(key, held);
}

bool Resource::remove(const Resource* resource)
{
    ResourceMap& map = resourceMap();
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        if (entry->second.get() == resource) {
            const SmartReference<Resource> released = std::move(entry->second);
            map.erase(entry);
            return true;
        }
    }
    return false;
}

Resource* Resource::iterate(SmartReference<SmartReferenceObject>& cursor, const char** key)
{
    auto* container = dynamic_cast<Iterator_container*>(cursor.get());
    if (!container) {
        container = new Iterator_container();
        cursor = container;
    }
    const auto entry = container->next(resourceMap());
    if (entry == resourceMap().end())
        return nullptr;
    container->moveTo(entry->first);
    if (key)
        *key = entry->first.c_str();
    return entry->second.get();
}

void Resource::clearCache(uint32_t type)
{
    dropEntries(selectEntries(hasType(type)));
}

void Resource::cleanCache(uint32_t type, int maxRefs)
{
    const std::vector<Entry> unused = selectEntries([type, maxRefs](const Resource& resource) {
        return (type == 0 || resource.getType() == type) && resource.getReferenceCount() <= maxRefs;
    });
    for (const Entry& entry : unused)
        if (maxRefs <= 1)
            Log::info("Evicting unused resource:\n\t%s", entry.first.c_str());
    dropEntries(unused);
}

void Resource::reloadAll(uint32_t type)
{
    // Reloading may add entries (shaders create code resources) or drop
    // them, so the walk goes over a list taken before it.
    for (const Entry& entry : selectEntries(hasType(type)))
        if (!entry.second->reload())
            Log::error("Resource (%s) failed to reload!", entry.first.c_str());
}

} // namespace vesk
