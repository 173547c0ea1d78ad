/*
 * Tests BlockField, a table of labelled member pointers into Owner that writes, reads and prints
 * an object's fields through WriteBlock and ReadBlock. Writing by table must match hand-written
 * block.write calls byte for byte, reading must leave any member whose field is missing, short or
 * over its limit unchanged, and the text form gives one line per field. The helpers wrap one block
 * labelled "Own" around a write callback in memory and read it back into an Owner.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/scene/objects/BlockField.h"
#include "support/LogRecorder.h"
#include "support/TestStreams.h"

using corvane_test::contents;
using corvane_test::label;
using vesk::ReadBlock;
using vesk::Serializer;
using vesk::WriteBlock;

namespace {

struct Inner
{
    float scale = 1.0f;
    bool on = false;
};

struct Owner
{
    // Reached through the nested member-pointer form of Field::of.
    Inner inner;
    float angles[3] = {1.0f, 2.0f, 3.0f};
    int32_t mode = 1;
    uint32_t count = 7;
    uint64_t id = 9;
    vesk::vect color = vesk::vect(0.5f, 0.25f, 0.0f, 1.0f);
};

using Field = vesk::BlockField<Owner>;

// Table order is both write order and text order; mode's second argument is the limit that reading
// enforces, as the second test shows.
const Field sFields[] = {
    Field::of<&Owner::inner, &Inner::scale>("scale"),
    Field::of<&Owner::inner, &Inner::on>("on"),
    Field::of<&Owner::angles>("angles"),
    Field::of<&Owner::mode>("mode", 2),
    Field::of<&Owner::count>("count"),
    Field::of<&Owner::id>("id"),
    Field::of<&Owner::color>("color"),
};

template <typename Write>
std::string blockFile(Write write)
{
    corvane_test::LimitedWriteStream stream;
    Serializer out(stream);
    WriteBlock block(label("Own"), out);
    write(block);
    // Committed before contents() so the returned bytes hold the finished block.
    block.commit();
    return contents(stream);
}

void readBlockFile(const std::string& file, Owner& owner)
{
    vesk::MemoryReadStream stream(file.data(), int64_t(file.size()));
    Serializer in(stream);
    ReadBlock block(label("Own"), in);
    Field::readAll(block, sFields, owner);
}

// Every field differs from its default, count is above the int32 range and id uses all 64 bits, so
// a swapped or narrowed type shows up.
Owner changed()
{
    Owner owner;
    owner.inner = {4.0f, true};
    owner.angles[2] = -8.0f;
    owner.mode = 2;
    owner.count = 4000000000u;
    owner.id = 0x0123456789abcdefull;
    owner.color = vesk::vect(1, 2, 3, 4);
    return owner;
}

} // namespace

TEST(BlockField, WritesEachMemberAsItsOwnTypeAndCountInTableOrder)
{
    const Owner owner = changed();
    const std::string table = blockFile([&](WriteBlock& block) { Field::writeAll(block, sFields, owner); });
    const std::string byHand = blockFile([&](WriteBlock& block) {
        block.write(label("scale"), &owner.inner.scale, 1);
        block.write(label("on"), &owner.inner.on, 1);
        block.write(label("angles"), owner.angles, 3);
        block.write(label("mode"), &owner.mode, 1);
        block.write(label("count"), &owner.count, 1);
        block.write(label("id"), &owner.id, 1);
        block.write(label("color"), &owner.color, 1);
    });
    EXPECT_EQ(table, byHand);

    Owner read;
    readBlockFile(table, read);
    EXPECT_EQ(read.inner.scale, 4.0f);
    EXPECT_TRUE(read.inner.on);
    EXPECT_EQ(read.angles[0], 1.0f);
    EXPECT_EQ(read.angles[2], -8.0f);
    EXPECT_EQ(read.mode, 2);
    EXPECT_EQ(read.count, 4000000000u);
    EXPECT_EQ(read.id, 0x0123456789abcdefull);
    EXPECT_EQ(read.color.w, 4.0f);
}

TEST(BlockField, AFieldMissingOfTheWrongSizeOrOverItsLimitLeavesTheMemberWhole)
{
    // mode's limit is 2: 3 is over it, and -1 read as unsigned is far over, so mode keeps 1.
    // angles need all three values, so two or none leave 1, 2, 3; scale is never written and keeps
    // 1.
    const struct { const char* name; int32_t mode; int anglesWritten; } cases[] = {
        {"over the limit", 3, 3},
        {"negative, taken as unsigned", -1, 3},
        {"angles short", 2, 2},
        {"angles missing", 2, 0},
    };
    for (const auto& c : cases) {
        const float angles[3] = {9.0f, 9.0f, 9.0f};
        const std::string file = blockFile([&](WriteBlock& block) {
            block.write(label("mode"), &c.mode, 1);
            if (c.anglesWritten)
                block.write(label("angles"), angles, uint32_t(c.anglesWritten));
        });
        // Captures log output while the rejected fields are read.
        corvane_test::LogRecorder log;
        Owner owner;
        readBlockFile(file, owner);
        EXPECT_EQ(owner.mode, c.mode == 2 ? 2 : 1) << c.name;
        EXPECT_EQ(owner.angles[0], c.anglesWritten == 3 ? 9.0f : 1.0f) << c.name;
        EXPECT_EQ(owner.angles[2], c.anglesWritten == 3 ? 9.0f : 3.0f) << c.name;
        EXPECT_EQ(owner.inner.scale, 1.0f) << c.name;
    }
}

TEST(BlockField, TextHasOneLinePerFieldWithEveryValue)
{
    // Floats print in shortest form, bools as true or false, and the 64-bit id as its decimal
    // value.
    EXPECT_EQ(Field::textOf(sFields, changed()), "scale 4\n"
                                                 "on true\n"
                                                 "angles 1 2 -8\n"
                                                 "mode 2\n"
                                                 "count 4000000000\n"
                                                 "id 81985529216486895\n"
                                                 "color 1 2 3 4\n");
}
