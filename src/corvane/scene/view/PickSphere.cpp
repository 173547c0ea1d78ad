#include "corvane/scene/view/PickSphere.h"

namespace vesk {

bool PickSphere::hit(const vect& origin, const vect& direction, float& distance)
{
    // The point of the ray nearest to the object's origin.
    const vect nearest = origin - direction * origin.dot(direction);
    const float miss = nearest.length();
    if (!(miss <= sRadiusScale * origin.length()))
        return false;
    distance = miss;
    return true;
}

} // namespace vesk
