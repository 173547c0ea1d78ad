/*
 * Implements the base of every shading subroutine: creation through the registry by class or
 * display name, slot lookup by name, an ordered field list, and helpers that bound colours,
 * strengths and blend factors before setting them as uniforms. The pass hooks build, link, bind
 * and unbind do nothing here, so a class that overrides none of them adds no snippets and sets no
 * uniforms. The class name is set only after the registry has constructed the object, so it is
 * still empty while the constructor runs.
 */
#include "corvane/material/core/MaterialSubroutine.h"

#include <algorithm>
#include <cstring>

#include "corvane/material/core/SubroutineRegistry.h"
#include "corvane/material/frame/BrightnessBound.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// SLOT_NONE (14) fails this check, as does a null material.
bool validInit(const MaterialSubroutine::Init& init)
{
    return init.material && init.slot >= 0 && init.slot < SLOT_COUNT;
}

// The device's setter for a uniform of 1 to 4 floats, by count - 1.
void (*const sFloatSetters[4])(int16_t handle, const float* values) = {
    [](int16_t handle, const float* values) { cpr::Render::setParam1f(handle, values[0]); },
    cpr::Render::setParam2f, cpr::Render::setParam3f, cpr::Render::setParam4f};

} // namespace

SmartReference<MaterialSubroutine> MaterialSubroutine::allocByName(const Init& init, const char* name)
{
    if (!validInit(init))
        return nullptr;
    // A null result from construct goes straight to the caller, with no class name set.
    const char* className = SubroutineRegistry::findClass(name);
    SmartReference<MaterialSubroutine> subroutine = SubroutineRegistry::construct(className, init);
    if (subroutine)
        subroutine->mClassName = className;
    return subroutine;
}

SmartReference<MaterialSubroutine> MaterialSubroutine::allocByDisplayName(const Init& init, const char* displayName)
{
    if (!validInit(init))
        return nullptr;
    // Only the slot's own row is searched, so the same display name in another row does not match.
    const char* className = SubroutineRegistry::findClassInRow(init.slot, displayName);
    SmartReference<MaterialSubroutine> subroutine = SubroutineRegistry::construct(className, init);
    if (subroutine)
        subroutine->mClassName = className;
    return subroutine;
}

bool MaterialSubroutine::findSlot(const char* name, MaterialSubroutineSlot& out)
{
    if (!name)
        return false;
    // The whole slot-name table is searched before the display names, so a string that is one
    // slot's name and another slot's display name resolves to the first.
    for (const char* const* table : {SubroutineRegistry::sSlotNames, SubroutineRegistry::sSlotDisplayNames}) {
        for (int slot = 0; slot < SLOT_COUNT; ++slot) {
            if (std::strcmp(name, table[slot]) == 0) {
                out = MaterialSubroutineSlot(slot);
                return true;
            }
        }
    }
    // Older names are tried last, and their result is returned as is.
    return SubroutineRegistry::findOlderSlotName(name, out);
}

void MaterialSubroutine::build(MaterialPass, ShaderResourceDesc&)
{
}

void MaterialSubroutine::link(MaterialPass, cpr::Shader*)
{
}

void MaterialSubroutine::bind(MaterialPass, const SceneRenderState&) const
{
}

void MaterialSubroutine::unbind(MaterialPass) const
{
}

void MaterialSubroutine::placeGUI(AutoWindow* window)
{
    // Controls appear in the order addField appended the fields.
    for (const SmartReference<MatField>& field : mFields)
        field->placeGUI(window);
}

const char* MaterialSubroutine::getClassDisplayName() const
{
    const char* displayName = SubroutineRegistry::findDisplayName(mClassName.c_str());
    // Never null, so callers can strcmp the result directly.
    return displayName ? displayName : "";
}

void MaterialSubroutine::addField(const SmartReference<MatField>& field, bool lineBreak, bool hideLabel)
{
    if (!field)
        return;
    // The layout flags are written onto the field itself, so they go with it when it is later
    // placed.
    field->mLineBreak = lineBreak;
    field->mHideLabel = hideLabel;
    mFields.push_back(field);
}

SmartReference<MatField> MaterialSubroutine::getField(size_t index) const
{
    // An out-of-range index gives null instead of reading past the end.
    return index < mFields.size() ? mFields[index] : nullptr;
}

SmartReference<MatField> MaterialSubroutine::getField(const char* name) const
{
    if (!name)
        return nullptr;
    // A linear search; when two fields share a name, the first one wins.
    for (const SmartReference<MatField>& field : mFields)
        if (field->mName == name)
            return field;
    return nullptr;
}

void MaterialSubroutine::copyFields(const MaterialSubroutine& other)
{
    // By index, holding each field: a copy may change the field list (the
    // archive field adds one field per input of the archive it takes).
    for (size_t index = 0; index < mFields.size(); ++index) {
        // The size is read again on each round, so fields appended while copying are visited too.
        const SmartReference<MatField> own = mFields[index];
        // Every matching field of the other is copied in turn, so with duplicates the last match's
        // value stays.
        for (size_t theirs = 0; theirs < other.mFields.size(); ++theirs) {
            const SmartReference<MatField> field = other.mFields[theirs];
            if (own->getType() == field->getType() && own->mName == field->mName)
                own->copyFrom(field.get());
        }
    }
}

void MaterialSubroutine::truncateFields(size_t count)
{
    // A count at or above the current size changes nothing.
    if (count < mFields.size())
        mFields.erase(mFields.begin() + std::ptrdiff_t(count), mFields.end());
}

void MaterialSubroutine::addSnippet(ShaderResourceDesc& desc, const char* name)
{
    desc.subroutines.emplace_back(name);
}

void MaterialSubroutine::boundColor(const float color[3], float strength, float out[3])
{
    // Each channel is scaled on its own by BrightnessBound::scale with the same strength.
    for (int c = 0; c < 3; ++c)
        out[c] = BrightnessBound::scale(color[c], strength);
}

float MaterialSubroutine::boundStrength(float strength)
{
    return BrightnessBound::clamp(strength);
}

float MaterialSubroutine::boundFactor(float factor)
{
    // Example: 1.5 gives 1.0, -0.2 gives 0.0, and 0.4 stays 0.4.
    return std::clamp(factor, sFactorMinimum, sFactorMaximum);
}

float MaterialSubroutine::blend(float from, float to, float factor)
{
    const float f = boundFactor(factor);
    // Example: from 2, to 6 and factor 0.25 give 2 x 0.75 + 6 x 0.25 = 3; factor 1.5 is clamped to
    // 1 and gives 6.
    return from * (1.0f - f) + to * f;
}

void MaterialSubroutine::sendColor(int16_t handle, const float color[3], float strength)
{
    float bounded[3];
    boundColor(color, strength, bounded);
    cpr::Render::setParam3f(handle, bounded);
}

void MaterialSubroutine::sendFactors(int16_t handle, const float* factors, int count)
{
    float bounded[4];
    // count must be 1 to 4, since it both fills bounded and picks setter count - 1.
    for (int i = 0; i < count; ++i)
        bounded[i] = boundFactor(factors[i]);
    sFloatSetters[count - 1](handle, bounded);
}

void MaterialSubroutine::sendWeightPairs(int16_t handle, const float* factors, int count)
{
    float pairs[4];
    for (int i = 0; i < count; ++i) {
        pairs[2 * i] = boundFactor(factors[i]);
        // Example: factors 0.3 and 1.5 give 0.3, 0.7, 1.0, 0.0, sent through the 4-float setter
        // (index 2 x 2 - 1 = 3).
        pairs[2 * i + 1] = 1.0f - pairs[2 * i];
    }
    sFloatSetters[2 * count - 1](handle, pairs);
}

void MaterialSubroutine::sendBlends(int16_t handle, float from, float to, const float factors[3])
{
    // Each channel uses its own factor between the same two scalar ends.
    const float blended[3] = {blend(from, to, factors[0]), blend(from, to, factors[1]), blend(from, to, factors[2])};
    cpr::Render::setParam3f(handle, blended);
}

} // namespace vesk
