#include "support/ControlSearch.h"

namespace corvane_test {

vesk::Control* findControl(vesk::Control& root, const std::function<bool(vesk::Control&)>& wanted)
{
    if (wanted(root))
        return &root;
    for (uint32_t i = 0; i < root.getChildCount(); ++i)
        if (vesk::Control* found = findControl(*root.getChild(i), wanted))
            return found;
    return nullptr;
}

} // namespace corvane_test
