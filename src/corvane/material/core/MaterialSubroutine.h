#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/material/fields/MatField.h"
#include "corvane/material/core/MaterialPass.h"
#include "corvane/material/core/MaterialTopology.h"
#include "corvane/material/core/MaterialSubroutineSlot.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/platform/resource/ShaderResourceDesc.h"

namespace cpr {
class Shader;
}

namespace vesk {

class AutoWindow;
class MaterialResource;
struct SceneRenderState;

// One building block of a material: one way of computing one aspect of
// shading, in one slot. Its material asks it, pass by pass, for shader
// snippets (build), lets it find its uniforms in each pass shader (link)
// and set them before every draw (bind, unbind).
class MaterialSubroutine : public SmartReferenceObject
{
public:
    struct Init
    {
        MaterialResource* material = nullptr;
        MaterialSubroutineSlot slot = SLOT_NONE;
    };

    explicit MaterialSubroutine(const Init& init) : mMaterial(init.material), mSlot(init.slot) {}

    // The class whose class name, or display name in any row, is exactly
    // the name; not checked against the slot. Null for an unknown or null
    // name, no material or a slot outside 0..13.
    static SmartReference<MaterialSubroutine> allocByName(const Init& init, const char* name);
    // The same, matching only the display names of the slot's own row.
    static SmartReference<MaterialSubroutine> allocByDisplayName(const Init& init, const char* displayName);
    // Slot names, then slot display names, then the four older names.
    static bool findSlot(const char* name, MaterialSubroutineSlot& out);

    // Appends the pass's snippets (and any material-wide defines).
    virtual void build(MaterialPass pass, ShaderResourceDesc& desc);
    // Looks the uniforms up in the pass shader.
    virtual void link(MaterialPass pass, cpr::Shader* shader);
    // Sets the uniforms of the current pass shader.
    virtual void bind(MaterialPass pass, const SceneRenderState& state) const;
    // Undoes what bind pushed.
    virtual void unbind(MaterialPass pass) const;
    // Places every field's controls in field order.
    virtual void placeGUI(AutoWindow* window);

    const char* getClassName() const { return mClassName.c_str(); }
    // The display name beside the class name in the first row holding it;
    // empty when none does.
    const char* getClassDisplayName() const;
    MaterialSubroutineSlot getSlot() const { return mSlot; }
    MaterialResource* getMaterial() const { return mMaterial; }
    int getDesiredPasses() const { return mDesiredPasses; }
    int getIgnoredPasses() const { return mIgnoredPasses; }
    int getDesiredTopology() const { return mDesiredTopology; }

    // A null field is ignored.
    void addField(const SmartReference<MatField>& field, bool lineBreak, bool hideLabel);
    size_t getFieldCount() const { return mFields.size(); }
    SmartReference<MatField> getField(size_t index) const;
    // The first field whose full name is exactly the name.
    SmartReference<MatField> getField(const char* name) const;
    // Every field takes the value of the other's fields of its kind and name.
    void copyFields(const MaterialSubroutine& other);

    // The range every blend factor weighs within: past it a blend no longer
    // lies between its two values but runs away from them without limit.
    static constexpr float sFactorMinimum = 0.0f;
    static constexpr float sFactorMaximum = 1.0f;

    // What the fields' values reach the shaders as, by their role
    // (MatField::Role). A colour times its strength, each channel within
    // the brightness bound, the strength bounded first so that the
    // channels keep their ratios.
    static void boundColor(const float color[3], float strength, float out[3]);
    // A strength alone, within the brightness bound.
    static float boundStrength(float strength);
    // A blend factor within its range.
    static float boundFactor(float factor);

protected:
    // Appends one snippet without defines of its own.
    static void addSnippet(ShaderResourceDesc& desc, const char* name);
    // The one way the colours, strengths and blend factors of the fields
    // reach the shaders, each within the bound of its role above: no value
    // a material text or a panel gives can then overflow a lighting target
    // or turn a blend into an extrapolation.
    // A colour times a strength (which may be a product of strengths).
    static void sendColor(int16_t handle, const float color[3], float strength = 1.0f);
    // count (1 to 4) blend factors.
    static void sendFactors(int16_t handle, const float* factors, int count);
    // Per factor (count 1 or 2), the pair f, 1 - f that a shader weighs two
    // values by (f x a + (1 - f) x b).
    static void sendWeightPairs(int16_t handle, const float* factors, int count);
    // Per channel: from moved towards to as far as the channel's factor says.
    static void sendBlends(int16_t handle, float from, float to, const float factors[3]);
    // from moved towards to as far as the factor says.
    static float blend(float from, float to, float factor);
    // Keeps the first count fields.
    void truncateFields(size_t count);

    int16_t mDesiredPasses = 0;
    int16_t mIgnoredPasses = 0;
    // A MaterialTopology.
    int16_t mDesiredTopology = TOPOLOGY_NONE;

private:
    std::string mClassName;
    std::vector<SmartReference<MatField>> mFields;
    MaterialResource* mMaterial;
    MaterialSubroutineSlot mSlot;
};

} // namespace vesk
