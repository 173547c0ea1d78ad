#include "corvane/scene/view/PickSphere.h"

namespace vesk {

bool PickSphere::hit(const vect& origin, const vect& direction, float& distance)
{
    // The ray parameter of the point nearest to the object's origin: in the
    // ray's own units, so that it compares with a surface's hit on the same ray.
    const float along = -origin.dot(direction) / direction.dot(direction);
    const vect nearest = origin + direction * along;
    if (!(nearest.length() <= sRadiusScale * origin.length()))
        return false;
    distance = along;
    return true;
}

} // namespace vesk
