/*
 * Searches numbered names by offering each one in turn to a claimant. newFolder and newFile claim
 * a name by making the folder or file, while first turns a plain taken test into a claimant that
 * never fails.
 */
#include "corvane/platform/core/FreeName.h"

#include "corvane/platform/core/FileQuery.h"

namespace vesk {

bool FreeName::claim(uint32_t& number, const Pattern& pattern, const Claimant& claimant, std::string& name)
{
    for (;; ++number) {
        name = pattern(number);
        const Claim claim = claimant(name);
        // Stopping at UINT32_MAX keeps number from wrapping to 0. For example, starting at 1 with
        // names 1 and 2 taken ends with number 3.
        if (claim != CLAIM_TAKEN || number == UINT32_MAX)
            return claim == CLAIM_FREE;
    }
}

namespace {

FreeName::Claim madeOrStood(bool made, bool stood)
{
    // Making the thing wins; otherwise something already standing means the next number is tried,
    // and neither means the search ends.
    if (made)
        return FreeName::CLAIM_FREE;
    return stood ? FreeName::CLAIM_TAKEN : FreeName::CLAIM_FAILED;
}

} // namespace

FreeName::Claim FreeName::newFolder(const std::string& name)
{
    bool stood = false;
    const bool made = FileQuery::createNewFolder(name.c_str(), &stood);
    return madeOrStood(made, stood);
}

FreeName::Claim FreeName::newFile(const std::string& name)
{
    bool stood = false;
    const bool made = FileQuery::createNewFile(name.c_str(), &stood);
    return madeOrStood(made, stood);
}

std::string FreeName::first(uint32_t number, const Pattern& pattern, const Taken& taken)
{
    std::string name;
    const auto free = [&taken](const std::string& offered) { return taken(offered) ? CLAIM_TAKEN : CLAIM_FREE; };
    return claim(number, pattern, free, name) ? name : std::string();
}

} // namespace vesk
