#pragma once

#include "corvane/scene/objects/SceneObject.h"

namespace corvane_test {

// Where an object stands in the world: the translation of its world transform.
vesk::vect worldPosition(const vesk::SceneObject& object);

} // namespace corvane_test
