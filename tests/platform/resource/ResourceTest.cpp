/*
 * Tests the shared resource cache: storing resources under string keys, looking them up with or
 * without a kind, walking keys in byte order with a cursor, and evicting, clearing and reloading
 * entries by kind. Each test caches FakeResource objects (Note) through Note::cached, which can
 * count destructions through deaths. Reference counts show that each key the cache holds adds one
 * reference to its resource. TearDown empties the cache between tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/resource/Resource.h"
#include "support/FakeResource.h"
#include "support/LogRecorder.h"

using vesk::fourCC;
using vesk::Resource;
using vesk::SmartReference;
using vesk::SmartReferenceObject;

namespace {

using Note = corvane_test::FakeResource;
// Two kinds, so that operations filtered by kind can be seen to skip the other.
constexpr uint32_t sNoteType = Note::sNoteType;
constexpr uint32_t sLeafType = Note::sLeafType;

class ResourceCache : public testing::Test
{
protected:
    void TearDown() override { Resource::cleanCache(0, INT_MAX); }

    // Returns a raw pointer; the cache's reference is the only one unless the test takes a
    // SmartReference.
    static Note* cached(const char* key, uint32_t type = sNoteType, int* deaths = nullptr)
    {
        return Note::cached(key, type, deaths);
    }

    // Each iterate call moves cursor to the next key in order and writes the key. The walk ends
    // when iterate returns null.
    static std::vector<std::string> walk()
    {
        std::vector<std::string> keys;
        SmartReference<SmartReferenceObject> cursor;
        const char* key = nullptr;
        while (Resource::iterate(cursor, &key))
            keys.push_back(key);
        return keys;
    }
};

} // namespace

TEST(FourCC, FirstCharacterInTheMostSignificantByte)
{
    static_assert(fourCC("TEXR") == 0x54455852u, "");
    // A first byte above 0x7F still fills only the top byte, with no sign bits spilling into the
    // rest.
    EXPECT_EQ(fourCC("\xff" "ABC"), 0xff414243u);
}

TEST_F(ResourceCache, StoreGetFindAndRemove)
{
    EXPECT_EQ(Resource::get(nullptr), nullptr);
    EXPECT_EQ(Resource::get("tex/a.png"), nullptr);
    int deaths = 0;
    Note* note = cached("tex/a.png", sNoteType, &deaths);
    EXPECT_EQ(note->getReferenceCount(), 1);
    EXPECT_EQ(Resource::get("tex/a.png"), note);
    // Lookup needs the exact key: a prefix of a stored key misses.
    EXPECT_EQ(Resource::get("tex/a.pn"), nullptr);
    EXPECT_STREQ(Resource::findKey(note), "tex/a.png");

    // A second key for the same resource: findKey gives the first in order.
    Resource::store(note, "a.png");
    // The second key adds a second reference, one per key.
    EXPECT_EQ(note->getReferenceCount(), 2);
    EXPECT_STREQ(Resource::findKey(note), "a.png");

    SmartReference<Note> held(note);
    EXPECT_TRUE(Resource::remove(note));
    EXPECT_TRUE(Resource::remove(note));
    EXPECT_FALSE(Resource::remove(note));
    EXPECT_EQ(Resource::findKey(note), nullptr);
    // The two removes drop one key each, and the third finds none. Only held is left, so the count
    // is 1 and nothing has died until held is released.
    EXPECT_EQ(note->getReferenceCount(), 1);
    EXPECT_EQ(deaths, 0);
    held = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST_F(ResourceCache, ATakenKeyKeepsItsEntry)
{
    int deaths = 0;
    Note* first = cached("shared", sNoteType, &deaths);

    // Nobody holds the newcomer: it is destroyed at once.
    cached("shared", sNoteType, &deaths);
    // The cache keeps its first entry under a taken key. The unheld newcomer loses its only
    // reference and is destroyed.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Resource::get("shared"), first);

    // A held newcomer survives, uncached.
    SmartReference<Note> second(new Note(sNoteType, &deaths));
    Resource::store(second.get(), "shared");
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(second->getReferenceCount(), 1);
    EXPECT_EQ(Resource::findKey(second.get()), nullptr);
    EXPECT_EQ(Resource::get("shared"), first);
}

TEST_F(ResourceCache, NullKeyOrResourceStoresNothing)
{
    SmartReference<Note> note(new Note(sNoteType, nullptr));
    Resource::store(note.get(), nullptr);
    Resource::store(nullptr, "nothing");
    // Neither store took a reference: only note's own holder remains, and the cache is empty.
    EXPECT_EQ(note->getReferenceCount(), 1);
    EXPECT_TRUE(walk().empty());
}

TEST_F(ResourceCache, TypedLookUpMissesAnotherKind)
{
    Note* note = cached("Gold", sNoteType);
    EXPECT_EQ(Resource::get("Gold"), note);
    // get without a kind matches any kind; with a kind, it matches only that kind.
    EXPECT_EQ(Resource::get("Gold", sNoteType), note);
    EXPECT_EQ(Resource::get("Gold", sLeafType), nullptr);
    EXPECT_EQ(Resource::get("Silver", sNoteType), nullptr);
    EXPECT_EQ(Resource::get(nullptr, sNoteType), nullptr);
}

TEST_F(ResourceCache, IterateWalksInByteOrder)
{
    // Upper case before lower case, bytes above 0x7F last.
    for (const char* key : {"b", "\xe9t\xe9", "B", "a/b", "a"})
        cached(key);
    // "B" (0x42) sorts before "a" (0x61), and "a" before "a/b" because a prefix comes first.
    EXPECT_EQ(walk(), (std::vector<std::string>{"B", "a", "a/b", "b", "\xe9t\xe9"}));

    SmartReference<SmartReferenceObject> cursor;
    // iterate also returns the resource itself, and the key pointer may be null when only
    // resources are wanted.
    EXPECT_EQ(Resource::iterate(cursor, nullptr), Resource::get("B"));
    EXPECT_TRUE(cursor);
    EXPECT_EQ(Resource::iterate(cursor, nullptr), Resource::get("a"));
}

TEST_F(ResourceCache, IterateOverAnEmptyCacheEndsAtOnce)
{
    SmartReference<SmartReferenceObject> cursor;
    const char* key = "untouched";
    // On an empty cache iterate returns null and leaves the key untouched.
    EXPECT_EQ(Resource::iterate(cursor, &key), nullptr);
    EXPECT_STREQ(key, "untouched");
}

TEST_F(ResourceCache, AnEntryRemovedDuringAWalkEndsNothing)
{
    for (const char* key : {"a", "b", "c"})
        cached(key);
    SmartReference<SmartReferenceObject> cursor;
    const char* key = nullptr;
    Resource* first = Resource::iterate(cursor, &key);
    ASSERT_STREQ(key, "a");
    Resource::remove(first);
    // The cursor's entry was removed, yet the next step still reaches "b", so a walk survives
    // removal of the entry it stands on.
    ASSERT_NE(Resource::iterate(cursor, &key), nullptr);
    EXPECT_STREQ(key, "b");
}

TEST_F(ResourceCache, ClearCacheDropsOneKind)
{
    cached("n1", sNoteType);
    cached("l1", sLeafType);
    cached("n2", sNoteType);
    // Every entry of the named kind is dropped, and the other kind is kept.
    Resource::clearCache(sNoteType);
    EXPECT_EQ(walk(), std::vector<std::string>{"l1"});
}

TEST_F(ResourceCache, CleanCacheEvictsWhatOnlyTheCacheHolds)
{
    int deaths = 0;
    cached("unused", sNoteType, &deaths);
    cached("leaf", sLeafType, &deaths);
    SmartReference<Note> held(cached("held", sNoteType, &deaths));

    corvane_test::LogRecorder log;
    // Kind 0 reaches both kinds. With a limit of 1, only entries held by the cache alone are
    // evicted, so "held" (count 2) stays. Each eviction is logged in key order, "leaf" before
    // "unused".
    Resource::cleanCache(0, 1);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Evicting unused resource:\n\tleaf", "Evicting unused resource:\n\tunused"}));
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(walk(), std::vector<std::string>{"held"});
}

TEST_F(ResourceCache, CleanCacheAboveOneEvictsSilentlyByKind)
{
    SmartReference<Note> held(cached("held", sNoteType));
    SmartReference<Note> twice(cached("twice", sNoteType));
    SmartReference<Note> again(twice);
    SmartReference<Note> leaf(cached("leaf", sLeafType));

    corvane_test::LogRecorder log;
    // With a limit of 2, "held" (cache plus one holder) is evicted, "twice" (count 3) stays, and
    // the leaf is skipped by kind. No line is logged at this limit.
    Resource::cleanCache(sNoteType, 2);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(walk(), (std::vector<std::string>{"leaf", "twice"}));
    // After eviction, held's own reference is the only one left.
    EXPECT_EQ(held->getReferenceCount(), 1);
}

TEST_F(ResourceCache, ReloadAllReloadsOneKindInKeyOrderAndLogsFailures)
{
    std::vector<std::string> reloaded;
    const auto record = [&reloaded](bool result) {
        return [&reloaded, result](Note& note) {
            reloaded.push_back(Resource::findKey(&note));
            return result;
        };
    };
    // record builds a reload handler that notes the entry's key and returns the given result.
    cached("c")->mOnReload = record(true);
    cached("a")->mOnReload = record(false);
    cached("b", sLeafType)->mOnReload = record(true);
    // Having no mOnReload, this entry's reload fails, so its failure is logged.
    cached("d"); // cannot reload

    corvane_test::LogRecorder log;
    Resource::reloadAll(sNoteType);
    // Only the note kind is reloaded, in key order: "a" before "c", while leaf "b" is skipped.
    EXPECT_EQ(reloaded, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Resource (a) failed to reload!", "Resource (d) failed to reload!"}));
}

TEST_F(ResourceCache, ReloadAllWalksTheEntriesItStartedWith)
{
    // A reload that drops entries and adds new ones of its kind, as shader
    // reloads add code entries: each entry cached at the start is reloaded
    // once, newcomers are not, and nothing reads a dropped entry.
    std::vector<std::string> reloaded;
    Note* second = cached("b");
    cached("a")->mOnReload = [&reloaded, second](Note&) {
        reloaded.push_back("a");
        Resource::remove(second);
        cached("aa")->mOnReload = [&reloaded](Note&) { reloaded.push_back("aa"); return true; };
        return true;
    };
    second->mOnReload = [&reloaded](Note&) { reloaded.push_back("b"); return true; };
    Resource::reloadAll(sNoteType);
    // "b" is still reloaded though "a" removed it from the cache, because the walk covers the
    // entries present when it began; "aa", added during the walk, is not reloaded.
    EXPECT_EQ(reloaded, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(walk(), (std::vector<std::string>{"a", "aa"}));
}
