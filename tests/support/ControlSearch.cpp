/*
 * Searches a control tree. findControl tests the root first, then each child's whole subtree in
 * order, and stops at the first match. controlAfter finds the control among its parent's children
 * and returns the next one.
 */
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

vesk::Control* controlAfter(const vesk::Control& control)
{
    const vesk::SmartReference<vesk::Control> parent = control.getParent();
    // Because the loop runs while i + 1 is below the count, a last child or a control without a
    // parent gives null.
    for (uint32_t i = 0; parent && i + 1 < parent->getChildCount(); ++i)
        if (parent->getChild(i).get() == &control)
            return parent->getChild(i + 1).get();
    return nullptr;
}

} // namespace corvane_test
