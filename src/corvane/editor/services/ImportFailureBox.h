#pragma once

#include <string>

#include "corvane/scene/import/ImportFailure.h"

namespace vesk {

// Tells the user that a model they chose was not imported, or imported in
// part: one message box naming the file, its format and the reason. An
// import that fails in silence looks like one that added nothing, and one
// that leaves a part out like the whole model.
class ImportFailureBox
{
public:
    static void show(const std::string& path, const ImportFailure& failure);
};

} // namespace vesk
