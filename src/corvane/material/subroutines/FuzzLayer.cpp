/*
 * Adds the fuzz layer's editor fields to a subroutine, each bound to one member, so editing a
 * field writes straight into the struct.
 */
#include "corvane/material/subroutines/FuzzLayer.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/MaterialTextures.h"

namespace vesk {

void FuzzLayer::addFields(MaterialSubroutine& subroutine, MatFieldTexture::Handler onNewMap, void* userData)
{
    // Only the map field gets the caller's handler and userData; the other fields are added
    // without one.
    MatFieldTexture* map = new MatFieldTexture("Fuzz Map", mMap, MaterialTextures::colorMap(), MaterialTextures::sMapFlags);
    map->setHandler(onNewMap, userData);
    subroutine.addField(map, true, false);
    // These calls run in the order of the shared panel, so moving a call changes the panel for
    // every class that uses the layer.
    subroutine.addField(new MatFieldFloat("Fuzz", mFuzz, 0.0f, 1.0f, 1.0f, MatField::ROLE_STRENGTH), false, false);
    // Colour is the only field here added with both flags true.
    subroutine.addField(new MatFieldColor("Fuzz Color", mColor, MatField::ROLE_COLOR), true, true);
    subroutine.addField(new MatFieldFloat("Fuzz Scatter", mScatter, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true,
                        false);
    subroutine.addField(new MatFieldFloat("Fuzz Occlusion", mOcclusion, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true,
                        false);
    // The gloss mask is a plain switch stored in mMaskWithGloss.
    subroutine.addField(new MatFieldBool("Mask Fuzz with Gloss", mMaskWithGloss), true, false);
}

} // namespace vesk
