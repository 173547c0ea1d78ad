/*
 * An object's world position, taken from its world transform's translation column.
 */
#include "support/WorldPosition.h"

namespace corvane_test {

vesk::vect worldPosition(const vesk::SceneObject& object)
{
    return object.getWorldTransform().getColumn(3);
}

} // namespace corvane_test
