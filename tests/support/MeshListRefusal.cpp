/*
 * Installs answer as the mesh list probe. Each call takes the next number and is refused only when
 * that number equals refused.
 */
#include "support/MeshListRefusal.h"

#include "corvane/scene/mesh/Mesh.h"

namespace corvane_test {

namespace {

unsigned sAsked = 0;
unsigned sRefused = UINT_MAX;

bool answer()
{
    // Post-increment: with refused 2, calls 0 and 1 pass, call 2 fails, and call 3 passes.
    return sAsked++ != sRefused;
}

} // namespace

MeshListRefusal::MeshListRefusal(unsigned refused)
{
    sAsked = 0;
    sRefused = refused;
    vesk::Mesh::setListProbe(answer);
}

MeshListRefusal::~MeshListRefusal()
{
    vesk::Mesh::setListProbe(nullptr);
}

unsigned MeshListRefusal::asked() const
{
    return sAsked;
}

} // namespace corvane_test
