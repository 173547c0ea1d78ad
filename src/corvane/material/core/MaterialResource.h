#pragma once

#include <cstdint>
#include <string>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Drawer.h"
#include "corvane/material/core/MaterialPass.h"
#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/MaterialSubroutineSlot.h"
#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/platform/resource/ShaderResource.h"
#include "corvane/platform/resource/ShaderResourceDesc.h"
#include "corvane/platform/resource/ShaderText.h"

namespace cpr {
class Shader;
}

namespace vesk {

struct SceneRenderState;

// A material: up to fourteen shading subroutines, one per slot, from which
// it builds one shader per render pass it takes part in, and binds them for
// drawing. Its text form ("@Sub" blocks of field lines) is the material
// file format of the whole system. Cached under its name.
class MaterialResource : public Resource
{
public:
    static constexpr uint32_t sType = fourCC("MATL");
    // The shared material of meshes that have none.
    static const char* const sDefaultName;
    static const char* const sDefaultText;

    // What build makes of one pass: whether it is drawn, its stage files
    // (vertex, hull, domain, geometry, fragment, compute; null when absent)
    // and its variant.
    struct PassPlan
    {
        bool drawn = false;
        const char* paths[ShaderText::sStageCount] = {};
        ShaderResourceDesc desc;
    };

    // A slot's part of the material panel: kept by the material, so a
    // drawer's open state survives panel rebuilds and selection changes.
    struct SlotGUI
    {
        MaterialResource* owner = nullptr;
        // SLOT_COUNT until the panel is first placed.
        int slot = SLOT_COUNT;
        // True at first, so a slot's drawer opens the first time it shows
        // a subroutine.
        bool drawerOpen = true;
        // The drawer's body, which holds the subroutine's field controls.
        SmartReference<AutoWindow> window;
        SmartReference<Drawer> drawer;
    };

    MaterialResource();

    // The material cached under the name ("Default" for null), else a new
    // one read from the text (the default text for null), built and cached.
    // The source names the file that holds the text in messages (null: none).
    // linesLeftOut (when given) counts the lines of the text that the new
    // material could not take (MaterialTextReader); 0 for a cached one.
    static SmartReference<MaterialResource> create(const char* name, const char* text,
                                                   const char* source = nullptr, uint32_t* linesLeftOut = nullptr);
    // A material of the default blocks whose Extra slot links the archive,
    // with metalness reflectivity when the archive has a metalness output;
    // cached under the name. Null, after the archive's own log line, when
    // the archive cannot be opened.
    static SmartReference<MaterialResource> createFromSubstance(const char* name, const char* archivePath);
    // A material translated from a Valve material file, stored under the
    // name (a name already taken keeps its material; the new one is then
    // returned uncached). Null when the file cannot be read.
    static SmartReference<MaterialResource> createFromValve(const char* name, const char* vmtPath);

    uint32_t getType() const override { return sType; }

    // The material text: every filled slot's block in slot order.
    std::string toString() const;
    // Reads the text into the slots and builds. False, changing nothing,
    // for a null text. The source and linesLeftOut are as create's.
    bool fromString(const char* text, const char* source = nullptr, uint32_t* linesLeftOut = nullptr);
    // Only the reading step of fromString.
    bool read(const char* text, const char* source = nullptr, uint32_t* linesLeftOut = nullptr);

    // Plans and creates the pass shaders and links every subroutine to
    // them; extraPasses is asked for in every pass.
    void build(int extraPasses);
    // The topology and pass plans the slots ask for, given whether the
    // device has tessellation shaders.
    int planPasses(int extraPasses, bool tessellation, PassPlan plans[PASS_COUNT]);

    // False, calling nothing, when the pass has no shader.
    bool bind(MaterialPass pass, const SceneRenderState& state) const;
    void unbind(MaterialPass pass) const;
    bool usesPass(MaterialPass pass) const;
    // The shader of the first pass that has one; null when none has.
    cpr::Shader* getInputSignature() const;
    // A MaterialTopology: none before the first build.
    int getTopology() const { return mTopology; }
    const SmartReference<ShaderResource>& getShader(MaterialPass pass) const { return mShaders[pass]; }

    // Null for an empty slot or one outside 0..13.
    SmartReference<MaterialSubroutine> getSubroutine(int slot) const;
    // Puts a subroutine into its slot (null empties it).
    void setSubroutine(MaterialSubroutineSlot slot, const SmartReference<MaterialSubroutine>& subroutine);

    // Appends one drawer per slot but the merge slot, each with a row
    // break; the caller clears the window before and arranges it after.
    void placeGUI(AutoWindow* window);
    // The drawer callback: user data is the slot's drawerOpen.
    static void onOpenCloseDrawer(Control* sender, void* userData);
    // The class list's callback: user data is the slot's SlotGUI.
    static void onSwitchSubroutine(Control* sender, void* userData);
    // Puts the class of the slot's row with that display name into the
    // slot ("None" empties it), carrying like-named field values over,
    // rebuilding and replacing the drawer's controls. The class already
    // there changes nothing.
    void switchSubroutine(SlotGUI& gui, const char* displayName);
    const SlotGUI& getSlotGUI(int slot) const { return mSlotGUI[slot]; }

private:
    // A new material read from the text and stored under the name.
    static SmartReference<MaterialResource> makeStored(const char* name, const char* text, const char* source,
                                                       uint32_t* linesLeftOut = nullptr);

    SmartReference<ShaderResource> mShaders[PASS_COUNT];
    SmartReference<MaterialSubroutine> mSubroutines[SLOT_COUNT];
    int mTopology = TOPOLOGY_NONE;
    SlotGUI mSlotGUI[SLOT_COUNT];
};

} // namespace vesk
