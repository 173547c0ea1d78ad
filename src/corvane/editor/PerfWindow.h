#pragma once

#include "corvane/gui/Control.h"

namespace vesk {

// The performance window: holds its place among the editor's children, its lower left corner at (304, 4); it shows nothing yet.
class PerfWindow : public Control
{
};

} // namespace vesk
