#include "corvane/material/core/SubroutineRegistry.h"

#include <cstring>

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

const char* const SubroutineRegistry::sSlotNames[SLOT_COUNT] = {
    "SRSubdivision", "SRDisplacement", "SRSurface",   "SRMicrosurface", "SRAlbedo",       "SRDiffusion", "SRReflectivity",
    "SRReflection",  "SRReflection2",  "SROcclusion", "SREmissive",     "SRTransparency", "SRMerge",     "SRExtra"};

const char* const SubroutineRegistry::sSlotDisplayNames[SLOT_COUNT] = {
    "Subdivision", "Displacement",         "Surface",   "Microsurface", "Albedo",       "Diffusion", "Reflectivity",
    "Reflection",  "Secondary Reflection", "Occlusion", "Emissive",     "Transparency", "Merge",     "Extra"};

const char* const SubroutineRegistry::sClassNames[SLOT_COUNT][sRowLength] = {
    {"SRSubdivisionFlat", "SRSubdivisionPN"},
    {"SRDisplacementHeight", "SRDisplacementVector"},
    {"SRSurfaceNormalMap", "SRSurfaceDetailNormalMap", "SRSurfaceParallaxMap"},
    {"SRMicrosurfaceGlossMap"},
    {"SRAlbedoMap", "SRAlbedoVertex", "SRAlbedoDota"},
    {"SRDiffusionUnlit", "SRDiffusionLambertian", "SRDiffusionMicrofiber", "SRDiffusionSkin", "SRDiffusionDota"},
    {"SRReflectivitySpecularMap", "SRReflectivityMetalnessMap", "SRReflectivityIOR", "SRReflectivityDota"},
    {"SRReflectionMirror", "SRReflectionBlinnPhong", "SRReflectionAnisotropic"},
    {"SRReflectionMirror", "SRReflectionBlinnPhong", "SRReflectionAnisotropic", "SRReflectionNewtonsRings"},
    {"SROcclusionMap"},
    {"SREmissiveMap", "SREmissiveHeat"},
    {"SRTransparencyAlphaTest", "SRTransparencyDither", "SRTransparencyAdd"},
    {"SRMerge"},
    {"SRExtraSubstance"}};

const char* const SubroutineRegistry::sClassDisplayNames[SLOT_COUNT][sRowLength] = {
    {"Flat", "PN Triangles"},
    {"Height", "Vector"},
    {"Normal Map", "Detail Normal Map", "Parallax Map"},
    {"Gloss Map"},
    {"Albedo Map", "Vertex Color", "Dota Color"},
    {"Unlit", "Lambertian", "Microfiber", "Skin", "Dota Diffuse"},
    {"Specular Map", "Metalness Map", "Refractive Index", "Dota Specular"},
    {"Mirror", "Blinn-Phong", "Anisotropic"},
    {"Mirror", "Blinn-Phong", "Anisotropic", "Newton's Rings"},
    {"Occlusion Maps"},
    {"Emissive Map", "Heat"},
    {"Cutout", "Dither", "Add"},
    {"Merge"},
    // The trade-mark sign of the GUI's code page.
    {"Substance\x99"}};

namespace {

struct OlderSlotName
{
    const char* name;
    MaterialSubroutineSlot slot;
};

// Names of earlier versions of the text, read but never written.
const OlderSlotName sOlderSlotNames[] = {
    {"Diffuse", SLOT_ALBEDO},
    {"Diffuse Light", SLOT_DIFFUSION},
    {"Specular", SLOT_REFLECTIVITY},
    {"Specular Light", SLOT_REFLECTION},
};

template <typename T>
MaterialSubroutine* make(const MaterialSubroutine::Init& init)
{
    return new T(init);
}

struct Constructor
{
    const char* className;
    MaterialSubroutine* (*make)(const MaterialSubroutine::Init&);
};

const Constructor sConstructors[] = {
    {"SRSubdivisionFlat", make<SRSubdivisionFlat>},
    {"SRSubdivisionPN", make<SRSubdivisionPN>},
    {"SRDisplacementHeight", make<SRDisplacementHeight>},
    {"SRDisplacementVector", make<SRDisplacementVector>},
    {"SRSurfaceNormalMap", make<SRSurfaceNormalMap>},
    {"SRSurfaceDetailNormalMap", make<SRSurfaceDetailNormalMap>},
    {"SRSurfaceParallaxMap", make<SRSurfaceParallaxMap>},
    {"SRMicrosurfaceGlossMap", make<SRMicrosurfaceGlossMap>},
    {"SRAlbedoMap", make<SRAlbedoMap>},
    {"SRAlbedoVertex", make<SRAlbedoVertex>},
    {"SRAlbedoDota", make<SRAlbedoDota>},
    {"SRDiffusionUnlit", make<SRDiffusionUnlit>},
    {"SRDiffusionLambertian", make<SRDiffusionLambertian>},
    {"SRDiffusionMicrofiber", make<SRDiffusionMicrofiber>},
    {"SRDiffusionSkin", make<SRDiffusionSkin>},
    {"SRDiffusionDota", make<SRDiffusionDota>},
    {"SRReflectivitySpecularMap", make<SRReflectivitySpecularMap>},
    {"SRReflectivityMetalnessMap", make<SRReflectivityMetalnessMap>},
    {"SRReflectivityIOR", make<SRReflectivityIOR>},
    {"SRReflectivityDota", make<SRReflectivityDota>},
    {"SRReflectionMirror", make<SRReflectionMirror>},
    {"SRReflectionBlinnPhong", make<SRReflectionBlinnPhong>},
    {"SRReflectionAnisotropic", make<SRReflectionAnisotropic>},
    {"SRReflectionNewtonsRings", make<SRReflectionNewtonsRings>},
    {"SROcclusionMap", make<SROcclusionMap>},
    {"SREmissiveMap", make<SREmissiveMap>},
    {"SREmissiveHeat", make<SREmissiveHeat>},
    {"SRTransparencyAlphaTest", make<SRTransparencyAlphaTest>},
    {"SRTransparencyDither", make<SRTransparencyDither>},
    {"SRTransparencyAdd", make<SRTransparencyAdd>},
    {"SRMerge", make<SRMerge>},
    {"SRExtraSubstance", make<SRExtraSubstance>},
};

bool equal(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

const char* SubroutineRegistry::findClass(const char* name)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        for (int i = 0; i < sRowLength && sClassNames[slot][i]; ++i)
            if (equal(name, sClassNames[slot][i]) || equal(name, sClassDisplayNames[slot][i]))
                return sClassNames[slot][i];
    return nullptr;
}

const char* SubroutineRegistry::findClassInRow(MaterialSubroutineSlot slot, const char* displayName)
{
    if (slot < 0 || slot >= SLOT_COUNT)
        return nullptr;
    for (int i = 0; i < sRowLength && sClassNames[slot][i]; ++i)
        if (equal(displayName, sClassDisplayNames[slot][i]))
            return sClassNames[slot][i];
    return nullptr;
}

const char* SubroutineRegistry::findDisplayName(const char* className)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        for (int i = 0; i < sRowLength && sClassNames[slot][i]; ++i)
            if (equal(className, sClassNames[slot][i]))
                return sClassDisplayNames[slot][i];
    return nullptr;
}

bool SubroutineRegistry::findOlderSlotName(const char* name, MaterialSubroutineSlot& out)
{
    for (const OlderSlotName& older : sOlderSlotNames) {
        if (equal(name, older.name)) {
            out = older.slot;
            return true;
        }
    }
    return false;
}

MaterialSubroutine* SubroutineRegistry::construct(const char* className, const MaterialSubroutine::Init& init)
{
    for (const Constructor& constructor : sConstructors)
        if (equal(className, constructor.className))
            return constructor.make(init);
    return nullptr;
}

} // namespace vesk
