#pragma once

#include <cstdint>

#include "corvane/platform/core/SmartReference.h"

namespace vesk {

// Everything loaded once and shared (textures, shader code, shaders, fonts,
// materials, skies) is a counted resource with a four-character type tag.
// One process-wide cache maps a key (as a rule the file path) to each, so
// every user of the same file shares one object; the cache's own reference
// counts, so a resource whose count is 1 is held by the cache alone.
// Main thread only: the cache takes no lock.
class Resource : public SmartReferenceObject
{
public:
    virtual uint32_t getType() const = 0;
    // False: a kind that cannot reload says so.
    virtual bool reload() { return false; }

    // The resource under exactly this key, whatever its kind; null for none
    // or a null key.
    static Resource* get(const char* key);
    // The same, but a resource of another kind counts as none: keys come
    // from files (material names), so two kinds can meet on one key.
    static Resource* get(const char* key, uint32_t type);
    // The first key (in key order) under which the resource is cached.
    static const char* findKey(const Resource* resource);
    // Caches the resource under a copy of the key. A taken key keeps its
    // entry; the resource is then not cached, and destroyed when nobody
    // else holds it. Null key or resource: nothing.
    static void store(Resource* resource, const char* key);
    // Drops the cache's entry of the resource; false when it has none.
    static bool remove(const Resource* resource);
    // Walks the cache in key order, one entry per call, null at the end. An
    // empty cursor starts a walk. The cursor remembers the last key, so an
    // entry removed during the walk ends nothing.
    static Resource* iterate(SmartReference<SmartReferenceObject>& cursor, const char** key);
    // Drops every entry of the kind.
    static void clearCache(uint32_t type);
    // Drops every entry of the kind (0: any kind) held by at most maxRefs
    // references, the cache's included; logged when maxRefs is at most 1,
    // that is when exactly the unused resources go.
    static void cleanCache(uint32_t type, int maxRefs);
    // Reloads every resource of the kind, in key order, logging failures.
    static void reloadAll(uint32_t type);
};

} // namespace vesk
