/*
 * Looks names up in the slot and class tables by plain string comparison. Each finder scans
 * sClasses from the first row and returns the first match. A class has a row for every slot that
 * offers it, so findClass and findDisplayName answer from its earliest row, while findClassInRow
 * keeps to one slot's rows.
 */
#include "corvane/material/core/SubroutineRegistry.h"

#include <cstring>

namespace vesk {

const char* const SubroutineRegistry::sSlotNames[SLOT_COUNT] = {
    "SRSubdivision", "SRDisplacement", "SRSurface",   "SRMicrosurface", "SRAlbedo",       "SRDiffusion", "SRReflectivity",
    "SRReflection",  "SRReflection2",  "SROcclusion", "SREmissive",     "SRTransparency", "SRMerge",     "SRExtra"};

const char* const SubroutineRegistry::sSlotDisplayNames[SLOT_COUNT] = {
    "Subdivision", "Displacement",         "Surface",   "Microsurface", "Albedo",       "Diffusion", "Reflectivity",
    "Reflection",  "Secondary Reflection", "Occlusion", "Emissive",     "Transparency", "Merge",     "Extra"};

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

bool equal(const char* a, const char* b)
{
    // A null name matches nothing, not even another null, so a row without a display name is never
    // found through it.
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

const char* SubroutineRegistry::findClass(const char* name)
{
    // Either spelling is accepted in any slot, so a display name shared by rows of two slots gives
    // the earlier row's class.
    for (int i = 0; i < sClassCount; ++i)
        if (equal(name, sClasses[i].className) || equal(name, sClasses[i].displayName))
            return sClasses[i].className;
    return nullptr;
}

const char* SubroutineRegistry::findClassInRow(MaterialSubroutineSlot slot, const char* displayName)
{
    for (int i = 0; i < sClassCount; ++i)
        if (sClasses[i].slot == slot && equal(displayName, sClasses[i].displayName))
            return sClasses[i].className;
    return nullptr;
}

const char* SubroutineRegistry::findDisplayName(const char* className)
{
    for (int i = 0; i < sClassCount; ++i)
        if (equal(className, sClasses[i].className))
            return sClasses[i].displayName;
    return nullptr;
}

bool SubroutineRegistry::findOlderSlotName(const char* name, MaterialSubroutineSlot& out)
{
    // Older names match exactly, spaces and case included: "Diffuse Light" gives SLOT_DIFFUSION,
    // "diffuse light" nothing.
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
    // Rows of any slot match; make receives init as given.
    for (int i = 0; i < sClassCount; ++i)
        if (equal(className, sClasses[i].className))
            return sClasses[i].make(init);
    return nullptr;
}

} // namespace vesk
