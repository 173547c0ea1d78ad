#pragma once

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/core/vect.h"

namespace vesk {

// One row of a block's table of plain fields. A row names its member by a
// chain of member pointers from the owner, so the value's type and count
// come from the member itself (an array member is its count of values) and
// a member of a kind the block cannot hold does not compile.
//
//     using Field = BlockField<Light>;
//     const Field sFields[] = {Field::of<&Light::mColor>("color"), ...};
//     Field::writeAll(block, sFields, light);
template <typename Owner>
struct BlockField
{
    static constexpr uint32_t sNoLimit = UINT32_MAX;

    const char* label;
    // The largest value kept on reading a 32-bit integer field; a larger
    // one (a negative one too, taken as unsigned) counts as missing.
    uint32_t limit;
    void (*write)(WriteBlock& block, const BlockField& field, const Owner& owner);
    void (*read)(ReadBlock& block, const BlockField& field, Owner& owner);
    // The values as text, each after a space.
    void (*appendText)(std::string& text, const Owner& owner);

    template <auto... Path>
    static constexpr BlockField of(const char* label, uint32_t limit = sNoLimit)
    {
        using Value = std::remove_reference_t<decltype(follow(std::declval<Owner&>(), Path...))>;
        using Element = std::remove_all_extents_t<Value>;
        static_assert(std::rank_v<Value> <= 1, "one value or an array of values");
        static_assert(std::is_same_v<Element, bool> || std::is_same_v<Element, float> ||
                          std::is_same_v<Element, int32_t> || std::is_same_v<Element, uint32_t> ||
                          std::is_same_v<Element, uint64_t> || std::is_same_v<Element, vect>,
                      "a block field holds bools, floats, 32- and 64-bit integers or vects");
        return {label, limit, &writeMember<Path...>, &readMember<Path...>, &appendMember<Path...>};
    }

    template <size_t N>
    static void writeAll(WriteBlock& block, const BlockField (&fields)[N], const Owner& owner)
    {
        for (const BlockField& field : fields)
            field.write(block, field, owner);
    }

    // Each field read aside first, so that one of the wrong size, out of
    // range or not finite leaves its member whole.
    template <size_t N>
    static void readAll(ReadBlock& block, const BlockField (&fields)[N], Owner& owner)
    {
        for (const BlockField& field : fields)
            field.read(block, field, owner);
    }

    // One line per field: its label and its values.
    template <size_t N>
    static std::string textOf(const BlockField (&fields)[N], const Owner& owner)
    {
        std::string text;
        for (const BlockField& field : fields) {
            text += field.label;
            field.appendText(text, owner);
            text += "\n";
        }
        return text;
    }

private:
    template <typename Object, typename Member>
    static auto& follow(Object& object, Member member)
    {
        return object.*member;
    }
    template <typename Object, typename Member, typename... More>
    static auto& follow(Object& object, Member member, More... more)
    {
        return follow(object.*member, more...);
    }

    // The member's first value and how many it holds.
    template <typename Value>
    static auto* first(Value& value)
    {
        if constexpr (std::is_array_v<Value>)
            return &value[0];
        else
            return std::addressof(value);
    }
    template <typename Value>
    static constexpr uint32_t countOf()
    {
        return uint32_t(sizeof(Value) / sizeof(std::remove_all_extents_t<Value>));
    }

    template <auto... Path>
    static void writeMember(WriteBlock& block, const BlockField& field, const Owner& owner)
    {
        const auto& value = follow(owner, Path...);
        using Value = std::remove_reference_t<decltype(value)>;
        block.write(Serializer::makeLabel(field.label), first(value), countOf<Value>());
    }

    template <auto... Path>
    static void readMember(ReadBlock& block, const BlockField& field, Owner& owner)
    {
        auto& value = follow(owner, Path...);
        using Value = std::remove_reference_t<decltype(value)>;
        using Element = std::remove_all_extents_t<Value>;
        constexpr uint32_t count = countOf<Value>();
        if constexpr (std::is_same_v<Element, float> || std::is_same_v<Element, vect>) {
            block.readFinite(Serializer::makeLabel(field.label), first(value), count);
            return;
        }
        Element values[count] = {};
        if (!block.read(Serializer::makeLabel(field.label), values, count))
            return;
        if constexpr (std::is_integral_v<Element> && sizeof(Element) == sizeof(uint32_t)) {
            for (Element v : values)
                if (uint32_t(v) > field.limit)
                    return;
        }
        std::copy(values, values + count, first(value));
    }

    template <auto... Path>
    static void appendMember(std::string& text, const Owner& owner)
    {
        const auto& value = follow(owner, Path...);
        using Value = std::remove_reference_t<decltype(value)>;
        const auto* values = first(value);
        for (uint32_t i = 0; i < countOf<Value>(); ++i)
            appendValue(text, values[i]);
    }

    static void appendValue(std::string& text, bool value) { text += value ? " true" : " false"; }
    static void appendValue(std::string& text, float value) { appendFormatted(text, " %g", double(value)); }
    static void appendValue(std::string& text, int32_t value) { appendFormatted(text, " %" PRId32, value); }
    static void appendValue(std::string& text, uint32_t value) { appendFormatted(text, " %" PRIu32, value); }
    static void appendValue(std::string& text, uint64_t value) { appendFormatted(text, " %" PRIu64, value); }
    static void appendValue(std::string& text, const vect& value)
    {
        appendFormatted(text, " %g %g %g %g", double(value.x), double(value.y), double(value.z), double(value.w));
    }
    template <typename... Args>
    static void appendFormatted(std::string& text, const char* format, Args... args)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), format, args...);
        text += buffer;
    }
};

} // namespace vesk
