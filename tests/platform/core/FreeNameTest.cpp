/*
 * Checks FreeName, which tries the names a pattern makes for successive numbers and returns the
 * first one a caller's test reports free. first starts at a given number and asks a Taken
 * predicate. claim asks a Claimant, which can also fail, and updates the number in place and hands
 * back the name it stopped on. The helpers build patterns and taken sets.
 */
#include "corvane/platform/core/FreeName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "corvane/platform/core/StringFormat.h"

using vesk::FreeName;
using vesk::StringFormat;

namespace {

using Names = std::set<std::string>;

// The predicate holds a reference to taken, so the set must outlive every call; here the cases
// array keeps it alive through the loop.
FreeName::Taken in(const Names& taken)
{
    return [&taken](const std::string& name) { return taken.count(name) > 0; };
}

std::string newMaterial(uint32_t i)
{
    // %02i pads to two digits but never cuts, so 100 gives NewMat100.
    return StringFormat::text("NewMat%02i", int(i));
}

// The bare base first, then the base and the number without a blank.
FreeName::Pattern imported(const std::string& base)
{
    return [base](uint32_t i) { return i == 1 ? base : base + std::to_string(i); };
}

FreeName::Pattern copies(const std::string& base)
{
    return [base](uint32_t i) { return StringFormat::text("%s (%i)", base.c_str(), int(i)); };
}

// The names of first, first + 1, ... up to last.
Names made(const FreeName::Pattern& pattern, uint32_t first, uint32_t last)
{
    Names names;
    for (uint32_t i = first; i <= last; ++i)
        names.insert(pattern(i));
    return names;
}

TEST(FreeName, TheFirstNumberWhoseNameIsNotTaken)
{
    // With " (101)" appended the expected name is 257 characters long, and it must come back
    // whole.
    const std::string longName(251, 'n');
    const struct {
        const char* what;
        FreeName::Pattern pattern;
        Names taken;
        std::string expected;
    } cases[] = {
        {"nothing taken", newMaterial, {}, "NewMat01"},
        {"a gap is filled", newMaterial, {"NewMat01", "NewMat03"}, "NewMat02"},
        {"past two digits", newMaterial, made(newMaterial, 1, 99), "NewMat100"},
        {"the bare name first", imported("plastic"), {"plastic3"}, "plastic"},
        {"then from 2 without a blank", imported("plastic"), {"plastic", "plastic2"}, "plastic3"},
        {"copies", copies("Steel"), {"Steel", "Steel (1)"}, "Steel (2)"},
        {"a long name taken a hundred times", copies(longName), made(copies(longName), 1, 100),
         longName + " (101)"},
    };
    // Every case starts at 1 and the pattern decides what 1 means, so copies never offers the bare
    // "Steel" and that name being taken has no effect.
    for (const auto& c : cases)
        EXPECT_EQ(FreeName::first(1, c.pattern, in(c.taken)), c.expected) << c.what;
}

TEST(FreeName, AClaimKeepsItsNumberAndStopsWhereAClaimFails)
{
    // %.3u pads to three digits: 5 gives screenshot005.png.
    const auto shot = [](uint32_t i) { return StringFormat::text("screenshot%.3u.png", i); };
    const Names taken = {"screenshot005.png", "screenshot006.png", "screenshot009.png"};
    std::vector<std::string> offered;
    const FreeName::Claimant claimant = [&](const std::string& name) {
        offered.push_back(name);
        if (name == "screenshot009.png")
            return FreeName::CLAIM_FAILED;
        return taken.count(name) ? FreeName::CLAIM_TAKEN : FreeName::CLAIM_FREE;
    };
    uint32_t number = 5;
    std::string name;
    // Trace: 5 and 6 answer taken and 7 free, so claim returns true with number 7 and its name,
    // and offers nothing after the free one.
    EXPECT_TRUE(FreeName::claim(number, shot, claimant, name));
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(name, "screenshot007.png");
    EXPECT_EQ(offered, (std::vector<std::string>{"screenshot005.png", "screenshot006.png", "screenshot007.png"}));

    number = 9;
    // At 9 the claimant fails. claim returns false at once and leaves the number and the name on
    // the failed one instead of trying 10.
    EXPECT_FALSE(FreeName::claim(number, shot, claimant, name));
    EXPECT_EQ(number, 9u);
    EXPECT_EQ(name, "screenshot009.png");
}

TEST(FreeName, TheSearchEndsWhenTheNumbersRunOut)
{
    // Three numbers remain: UINT32_MAX - 2, UINT32_MAX - 1 and UINT32_MAX are offered, then the
    // search stops instead of wrapping to 0, with number left at UINT32_MAX.
    uint32_t number = UINT32_MAX - 2;
    int offers = 0;
    std::string name;
    EXPECT_FALSE(FreeName::claim(number, newMaterial, [&offers](const std::string&) {
        ++offers;
        return FreeName::CLAIM_TAKEN;
    }, name));
    EXPECT_EQ(offers, 3);
    EXPECT_EQ(number, UINT32_MAX);
    // Starting at the last number with every name taken, first returns an empty string.
    EXPECT_EQ(FreeName::first(UINT32_MAX, newMaterial, [](const std::string&) { return true; }), "");
}

} // namespace
