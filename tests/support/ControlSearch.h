#pragma once

#include <functional>
#include <string>

#include "corvane/gui/Control.h"

namespace corvane_test {

// The first control of the subtree, depth first and the root first, that
// the test wants; null when none is.
vesk::Control* findControl(vesk::Control& root, const std::function<bool(vesk::Control&)>& wanted);

// The control laid out right after this one among its parent's children
// (the unlabelled box of a label or a slider); null when none is.
vesk::Control* controlAfter(const vesk::Control& control);

// The control of kind T whose text is the label, the nth of several (depth
// first, the root first); null when there is none.
template <typename T = vesk::Control>
T* findByLabel(vesk::Control& root, const std::string& label, unsigned nth = 0)
{
    return dynamic_cast<T*>(findControl(root, [&](vesk::Control& control) {
        return dynamic_cast<T*>(&control) && label == control.getText() && nth-- == 0;
    }));
}

} // namespace corvane_test
