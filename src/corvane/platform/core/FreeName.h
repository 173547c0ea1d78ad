#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vesk {

// The first free numbered name, the one rule behind every name and file
// that takes the smallest number not yet in use: a pattern makes a name of
// each number from a start upward, and each name is offered in turn until
// one is free. Names are whole strings of any length, so a long base can
// never cut two numbers to the same text.
class FreeName
{
public:
    // What offering a name gave: it was free and is now the caller's, it is
    // taken, or it cannot be had at all (the search ends).
    enum Claim { CLAIM_FREE, CLAIM_TAKEN, CLAIM_FAILED };

    using Pattern = std::function<std::string(uint32_t number)>;
    using Claimant = std::function<Claim(const std::string& name)>;
    using Taken = std::function<bool(const std::string& name)>;

    // Offers the names of number, number + 1, ... until one is claimed, and
    // leaves number and name at it. Where claiming has an effect (making a
    // folder) the claim is the test, so no other program can take the name
    // between a look and the claim. False, with number and name at the last
    // one offered, when a claim fails or the numbers run out.
    static bool claim(uint32_t& number, const Pattern& pattern, const Claimant& claimant, std::string& name);
    // The claimants that make what they name: a new folder (and its missing
    // parents), or a new empty file. Anything that stands at a name, made by
    // whoever and of any kind, counts as taken; on a failure errno says why.
    static Claim newFolder(const std::string& name);
    static Claim newFile(const std::string& name);
    // The name of the first number from the given one that is not taken;
    // empty only when every number to the last is.
    static std::string first(uint32_t number, const Pattern& pattern, const Taken& taken);
};

} // namespace vesk
