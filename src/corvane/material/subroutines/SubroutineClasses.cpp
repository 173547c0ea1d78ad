// The class table that the registry's finders read: declared in the core
// room, defined here because only this room knows the classes.
#include <iterator>

#include "corvane/material/core/SubroutineRegistry.h"
#include "corvane/material/subroutines/SRAlbedoDota.h"
#include "corvane/material/subroutines/SRAlbedoMap.h"
#include "corvane/material/subroutines/SRAlbedoVertex.h"
#include "corvane/material/subroutines/SRDiffusionDota.h"
#include "corvane/material/subroutines/SRDiffusionLambertian.h"
#include "corvane/material/subroutines/SRDiffusionMicrofiber.h"
#include "corvane/material/subroutines/SRDiffusionSkin.h"
#include "corvane/material/subroutines/SRDiffusionUnlit.h"
#include "corvane/material/subroutines/SRDisplacementHeight.h"
#include "corvane/material/subroutines/SRDisplacementVector.h"
#include "corvane/material/subroutines/SREmissiveHeat.h"
#include "corvane/material/subroutines/SREmissiveMap.h"
#include "corvane/material/subroutines/SRExtraSubstance.h"
#include "corvane/material/subroutines/SRMerge.h"
#include "corvane/material/subroutines/SRMicrosurfaceGlossMap.h"
#include "corvane/material/subroutines/SROcclusionMap.h"
#include "corvane/material/subroutines/SRReflectionAnisotropic.h"
#include "corvane/material/subroutines/SRReflectionBlinnPhong.h"
#include "corvane/material/subroutines/SRReflectionMirror.h"
#include "corvane/material/subroutines/SRReflectionNewtonsRings.h"
#include "corvane/material/subroutines/SRReflectivityDota.h"
#include "corvane/material/subroutines/SRReflectivityIOR.h"
#include "corvane/material/subroutines/SRReflectivityMetalnessMap.h"
#include "corvane/material/subroutines/SRReflectivitySpecularMap.h"
#include "corvane/material/subroutines/SRSubdivisionFlat.h"
#include "corvane/material/subroutines/SRSubdivisionPN.h"
#include "corvane/material/subroutines/SRSurfaceDetailNormalMap.h"
#include "corvane/material/subroutines/SRSurfaceNormalMap.h"
#include "corvane/material/subroutines/SRSurfaceParallaxMap.h"
#include "corvane/material/subroutines/SRTransparencyAdd.h"
#include "corvane/material/subroutines/SRTransparencyAlphaTest.h"
#include "corvane/material/subroutines/SRTransparencyDither.h"

namespace vesk {

namespace {

// Gives every class the same factory signature so the table can hold plain function pointers. Each
// call returns a new object from new, and the caller receives it.
template <typename T>
MaterialSubroutine* make(const MaterialSubroutine::Init& init)
{
    // T must be constructible from an Init.
    return new T(init);
}

} // namespace

// Each row holds the slot, the class name, the name shown in the GUI and the factory. The same
// class name can appear under more than one slot: the Mirror, Blinn-Phong and Anisotropic classes
// appear in both reflection slots, and Newton's Rings appears only in the second. A class name is
// therefore unique only together with its slot. A class becomes available by including its header
// and adding a row here.
const SubroutineClass SubroutineRegistry::sClasses[] = {
    {SLOT_SUBDIVISION, "SRSubdivisionFlat", "Flat", make<SRSubdivisionFlat>},
    {SLOT_SUBDIVISION, "SRSubdivisionPN", "PN Triangles", make<SRSubdivisionPN>},
    {SLOT_DISPLACEMENT, "SRDisplacementHeight", "Height", make<SRDisplacementHeight>},
    {SLOT_DISPLACEMENT, "SRDisplacementVector", "Vector", make<SRDisplacementVector>},
    {SLOT_SURFACE, "SRSurfaceNormalMap", "Normal Map", make<SRSurfaceNormalMap>},
    {SLOT_SURFACE, "SRSurfaceDetailNormalMap", "Detail Normal Map", make<SRSurfaceDetailNormalMap>},
    {SLOT_SURFACE, "SRSurfaceParallaxMap", "Parallax Map", make<SRSurfaceParallaxMap>},
    {SLOT_MICROSURFACE, "SRMicrosurfaceGlossMap", "Gloss Map", make<SRMicrosurfaceGlossMap>},
    {SLOT_ALBEDO, "SRAlbedoMap", "Albedo Map", make<SRAlbedoMap>},
    {SLOT_ALBEDO, "SRAlbedoVertex", "Vertex Color", make<SRAlbedoVertex>},
    {SLOT_ALBEDO, "SRAlbedoDota", "Dota Color", make<SRAlbedoDota>},
    {SLOT_DIFFUSION, "SRDiffusionUnlit", "Unlit", make<SRDiffusionUnlit>},
    {SLOT_DIFFUSION, "SRDiffusionLambertian", "Lambertian", make<SRDiffusionLambertian>},
    {SLOT_DIFFUSION, "SRDiffusionMicrofiber", "Microfiber", make<SRDiffusionMicrofiber>},
    {SLOT_DIFFUSION, "SRDiffusionSkin", "Skin", make<SRDiffusionSkin>},
    {SLOT_DIFFUSION, "SRDiffusionDota", "Dota Diffuse", make<SRDiffusionDota>},
    {SLOT_REFLECTIVITY, "SRReflectivitySpecularMap", "Specular Map", make<SRReflectivitySpecularMap>},
    {SLOT_REFLECTIVITY, "SRReflectivityMetalnessMap", "Metalness Map", make<SRReflectivityMetalnessMap>},
    {SLOT_REFLECTIVITY, "SRReflectivityIOR", "Refractive Index", make<SRReflectivityIOR>},
    {SLOT_REFLECTIVITY, "SRReflectivityDota", "Dota Specular", make<SRReflectivityDota>},
    {SLOT_REFLECTION, "SRReflectionMirror", "Mirror", make<SRReflectionMirror>},
    {SLOT_REFLECTION, "SRReflectionBlinnPhong", "Blinn-Phong", make<SRReflectionBlinnPhong>},
    {SLOT_REFLECTION, "SRReflectionAnisotropic", "Anisotropic", make<SRReflectionAnisotropic>},
    {SLOT_REFLECTION2, "SRReflectionMirror", "Mirror", make<SRReflectionMirror>},
    {SLOT_REFLECTION2, "SRReflectionBlinnPhong", "Blinn-Phong", make<SRReflectionBlinnPhong>},
    {SLOT_REFLECTION2, "SRReflectionAnisotropic", "Anisotropic", make<SRReflectionAnisotropic>},
    {SLOT_REFLECTION2, "SRReflectionNewtonsRings", "Newton's Rings", make<SRReflectionNewtonsRings>},
    {SLOT_OCCLUSION, "SROcclusionMap", "Occlusion Maps", make<SROcclusionMap>},
    {SLOT_EMISSIVE, "SREmissiveMap", "Emissive Map", make<SREmissiveMap>},
    {SLOT_EMISSIVE, "SREmissiveHeat", "Heat", make<SREmissiveHeat>},
    {SLOT_TRANSPARENCY, "SRTransparencyAlphaTest", "Cutout", make<SRTransparencyAlphaTest>},
    {SLOT_TRANSPARENCY, "SRTransparencyDither", "Dither", make<SRTransparencyDither>},
    {SLOT_TRANSPARENCY, "SRTransparencyAdd", "Add", make<SRTransparencyAdd>},
    {SLOT_MERGE, "SRMerge", "Merge", make<SRMerge>},
    // The trade-mark sign of the GUI's code page.
    {SLOT_EXTRA, "SRExtraSubstance", "Substance\x99", make<SRExtraSubstance>},
};

// The count is taken from the array itself, so it follows any row added or removed above.
// std::size is why <iterator> is included.
const int SubroutineRegistry::sClassCount = int(std::size(SubroutineRegistry::sClasses));

} // namespace vesk
