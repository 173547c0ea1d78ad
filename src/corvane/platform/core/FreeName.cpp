#include "corvane/platform/core/FreeName.h"

namespace vesk {

bool FreeName::claim(uint32_t& number, const Pattern& pattern, const Claimant& claimant, std::string& name)
{
    for (;; ++number) {
        name = pattern(number);
        const Claim claim = claimant(name);
        if (claim != CLAIM_TAKEN || number == UINT32_MAX)
            return claim == CLAIM_FREE;
    }
}

std::string FreeName::first(uint32_t number, const Pattern& pattern, const Taken& taken)
{
    std::string name;
    const auto free = [&taken](const std::string& offered) { return taken(offered) ? CLAIM_TAKEN : CLAIM_FREE; };
    return claim(number, pattern, free, name) ? name : std::string();
}

} // namespace vesk
