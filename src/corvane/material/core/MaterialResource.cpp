/*
 * Creates, caches, builds and binds materials. The material text comes as plain text, as the
 * default blocks plus an Extra block that names an archive, or as text translated by ValveMaterial
 * from a vmt file. That text is read into one subroutine per slot. build then asks the filled
 * slots, pass by pass, for snippets and pass bits, creates one shader per drawn pass and links
 * each filled slot to each of those shaders. Binding a pass makes its shader current and lets the
 * filled slots set their uniforms in slot order. The editing panel keeps one SlotGUI per slot
 * inside the material, and its class-list callbacks replace a slot's subroutine, carry field
 * values over and rebuild.
 */
#include "corvane/material/core/MaterialResource.h"

#include <algorithm>
#include <cstring>

#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/ListBox.h"
#include "corvane/material/core/MaterialTextReader.h"
#include "corvane/material/core/MaterialTextToken.h"
#include "corvane/material/substance/SubstanceResource.h"
#include "corvane/material/core/ValveMaterial.h"
#include "corvane/material/core/SubroutineRegistry.h"
#include "corvane/platform/core/TextFileReader.h"
#include "corvane/platform/core/StringParse.h"
#include "corvane/platform/services/FileSystem.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

constexpr float sDrawerTitleAlpha = 0.9f;
constexpr float sClassListWidth = 90.0f;
const char sNoneItem[] = "None";
// What an empty slot's class list shows.
const char sEmptySlotText[] = "-";

// Every drawn pass uses these same stage files; passes differ only by the snippets and defines in
// their ShaderResourceDesc.
const char sVertexPath[] = "data/shader/mat/mat.vert";
const char sHullPath[] = "data/shader/mat/mat.hull";
const char sDomainPath[] = "data/shader/mat/mat.dom";
const char sFragmentPath[] = "data/shader/mat/mat.frag";

// The channel of the "Metalness Map" field.
constexpr int sMetalnessChannel = 6;
// createFromSubstance swaps this name for the metalness one inside sDefaultText, whose
// SRReflectivity block holds it, so the find there has a match.
const char sSpecularClass[] = "SRReflectivitySpecularMap";
const char sMetalnessClass[] = "SRReflectivityMetalnessMap";
// A Valve material is a short key list; a larger file is not one.
constexpr int64_t sMaxValveBytes = 16 << 20;

// "None", a separator, then the slot's classes in registry order.
SmartReference<ListBox> makeClassList(int slot)
{
    // Item 0 is "None" and item 1 the null separator; placeGUI and onSwitchSubroutine both rely on
    // "None" being item 0.
    const SmartReference<ListBox> list(new ListBox(nullptr));
    list->setTextTracksSelectedItem(true);
    list->addItem(sNoneItem);
    list->addItem(nullptr);
    // A slot with no registered class gets only "None" and the separator.
    for (int i = 0; i < SubroutineRegistry::sClassCount; ++i)
        if (SubroutineRegistry::sClasses[i].slot == slot)
            list->addItem(SubroutineRegistry::sClasses[i].displayName);
    // The width autoSize chose is then overridden with sClassListWidth (90), keeping the rest of
    // the bounds it computed.
    list->autoSize();
    GUIRect bounds = list->getBounds();
    bounds.setWidth(sClassListWidth);
    list->setBounds(bounds);
    return list;
}

// Indices into PassPlan::paths; index 3 has no name here, so planPasses never fills it and that
// stage stays null.
enum Stage { STAGE_VERTEX = 0, STAGE_HULL = 1, STAGE_DOMAIN = 2, STAGE_FRAGMENT = 4 };

} // namespace

const char* const MaterialResource::sDefaultName = "Default";

const char* const MaterialResource::sDefaultText = "@Sub SRSurface = SRSurfaceNormalMap\n@End\n\n"
                                                   "@Sub SRMicrosurface = SRMicrosurfaceGlossMap\n@End\n\n"
                                                   "@Sub SRAlbedo = SRAlbedoMap\n@End\n\n"
                                                   "@Sub SRDiffusion = SRDiffusionLambertian\n@End\n\n"
                                                   "@Sub SRReflectivity = SRReflectivitySpecularMap\n@End\n\n"
                                                   "@Sub SRReflection = SRReflectionBlinnPhong\n@End\n\n"
                                                   "@Sub SRMerge = SRMerge\n@End\n";

MaterialResource::MaterialResource() = default;

SmartReference<MaterialResource> MaterialResource::create(const char* name, const char* text, const char* source,
                                                          uint32_t* linesLeftOut)
{
    // Zeroed first, so a cached hit, which reads no text, still reports 0 refused lines.
    if (linesLeftOut)
        *linesLeftOut = 0;
    const char* key = name ? name : sDefaultName;
    // The cache is keyed by name and type, so a cached material is returned even when different
    // text is passed; that text is then not read.
    if (Resource* cached = Resource::get(key, sType))
        return static_cast<MaterialResource*>(cached);
    // With a null text the source is dropped too, since the default text comes from no file.
    return makeStored(key, text ? text : sDefaultText, text ? source : nullptr, linesLeftOut);
}

SmartReference<MaterialResource> MaterialResource::createFromSubstance(const char* name, const char* archivePath)
{
    bool metalness = false;
    {
        // The archive reference lives only in this block and is released once the metalness
        // channel has been queried.
        const SmartReference<SubstanceResource> archive = SubstanceResource::create(archivePath, false);
        if (!archive)
            return nullptr;
        metalness = archive->willComputeChannel(sMetalnessChannel);
    }
    std::string text = sDefaultText;
    // With channel 6 computed, the reflectivity block reads "@Sub SRReflectivity =
    // SRReflectivityMetalnessMap"; otherwise the default blocks stay unchanged before the Extra
    // block is appended.
    if (metalness)
        text.replace(text.find(sSpecularClass), std::strlen(sSpecularClass), sMetalnessClass);
    text += "\n@Sub SRExtra = SRExtraSubstance\nSubstanceFile = " + MaterialTextToken::fromPath(archivePath) +
            "\n@End\n";
    // No source is passed, so messages about this generated text name no file.
    return makeStored(name, text.c_str(), nullptr);
}

SmartReference<MaterialResource> MaterialResource::createFromValve(const char* name, const char* vmtPath)
{
    std::string text;
    // Any failure of the read, with the byte limit passed to it, returns null before anything is
    // stored.
    if (!TextFileReader::read(vmtPath, sMaxValveBytes, text))
        return nullptr;
    const std::string folder = FileSystem::getDirectoryOf(vmtPath);
    // The vmt path is the source, so messages about the translated text name that file.
    return makeStored(name, ValveMaterial::translateValve(text.c_str(), folder.c_str()).c_str(), vmtPath);
}

SmartReference<MaterialResource> MaterialResource::makeStored(const char* name, const char* text,
                                                             const char* source, uint32_t* linesLeftOut)
{
    // fromString builds before the store, so a stored material already has its pass shaders.
    const SmartReference<MaterialResource> material(new MaterialResource());
    material->fromString(text, source, linesLeftOut);
    Resource::store(material.get(), name);
    return material;
}

std::string MaterialResource::toString() const
{
    StringParse out;
    // Slot order gives "@Sub <slot name> = <class name>", the field lines, then "@End" and a blank
    // line; empty slots write nothing at all.
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        const SmartReference<MaterialSubroutine>& subroutine = mSubroutines[slot];
        if (!subroutine)
            continue;
        out << "@Sub " << SubroutineRegistry::sSlotNames[slot] << " = " << subroutine->getClassName() << "\n";
        // Each field writes its own line or lines to the stream, in field order.
        for (size_t field = 0; field < subroutine->getFieldCount(); ++field)
            subroutine->getField(field)->write(out);
        out << "@End\n\n";
    }
    return out.str();
}

bool MaterialResource::fromString(const char* text, const char* source, uint32_t* linesLeftOut)
{
    // A null text returns before build, so the slots and shaders stay as they were.
    if (!read(text, source, linesLeftOut))
        return false;
    build(0);
    return true;
}

bool MaterialResource::read(const char* text, const char* source, uint32_t* linesLeftOut)
{
    if (!text)
        return false;
    const uint32_t refused = MaterialTextReader(*this, source).read(text);
    if (linesLeftOut)
        *linesLeftOut = refused;
    return true;
}

int MaterialResource::planPasses(int extraPasses, bool tessellation, PassPlan plans[PASS_COUNT])
{
    // The largest topology any filled slot asks for, never below triangles; one slot wanting
    // TOPOLOGY_PATCHES tessellates every drawn pass but export, if the device allows it.
    int topology = TOPOLOGY_TRIANGLES;
    for (int slot = SLOT_COUNT - 1; slot >= 0; --slot)
        if (mSubroutines[slot])
            topology = std::max(topology, mSubroutines[slot]->getDesiredTopology());
    // Without device tessellation the slots' wish is overruled, and the returned topology says
    // triangles.
    if (!tessellation)
        topology = TOPOLOGY_TRIANGLES;
    for (int pass = 0; pass < PASS_COUNT; ++pass) {
        PassPlan& plan = plans[pass];
        // Reset so that a plan array reused across calls keeps no snippets or paths from before.
        plan = PassPlan();
        // extraPasses seeds every pass's request, so a caller can force a pass no slot asks for,
        // such as 1 << PASS_EXPORT = 64; a slot's ignore bit still vetoes it.
        int requested = extraPasses;
        int ignored = 0;
        // Backwards: the shader resource puts each snippet in front of the
        // ones before it, so the stage text holds them in slot order.
        for (int slot = SLOT_COUNT - 1; slot >= 0; --slot) {
            MaterialSubroutine* subroutine = mSubroutines[slot].get();
            if (!subroutine)
                continue;
            // build runs for every slot in every pass, drawn or not; an undrawn pass's desc is
            // simply discarded.
            subroutine->build(MaterialPass(pass), plan.desc);
            requested |= subroutine->getDesiredPasses();
            ignored |= subroutine->getIgnoredPasses();
        }
        const int bit = 1 << pass;
        // Example: slots requesting (1 << 0) | (1 << 2) = 5 while one ignores 1 << 2 = 4 draw pass
        // 0 but not pass 2.
        plan.drawn = (requested & bit) && !(ignored & bit);
        if (!plan.drawn)
            continue;
        plan.paths[STAGE_VERTEX] = sVertexPath;
        plan.paths[STAGE_FRAGMENT] = sFragmentPath;
        // The export pass keeps plain vertex and fragment stages even when the other passes are
        // tessellated.
        if (topology == TOPOLOGY_PATCHES && pass != PASS_EXPORT) {
            plan.paths[STAGE_HULL] = sHullPath;
            plan.paths[STAGE_DOMAIN] = sDomainPath;
            // Only the passes that get hull and domain stages get this define, so one material's
            // pass shaders can differ in it.
            plan.desc.defines.emplace_back("VESK_TESSELLATION", "");
        }
    }
    return topology;
}

void MaterialResource::build(int extraPasses)
{
    PassPlan plans[PASS_COUNT];
    // The tessellation flag is read from the current render context, so a context must exist when
    // building.
    mTopology = planPasses(extraPasses, cpr::Render::getContext()->tessellationShaders, plans);
    // An undrawn pass drops any shader it had from an earlier build, so usesPass and bind then
    // report it unused.
    for (int pass = 0; pass < PASS_COUNT; ++pass)
        mShaders[pass] = plans[pass].drawn ? ShaderResource::create(plans[pass].paths, plans[pass].desc) : nullptr;
    // Handles belong to each subroutine object, so every one links even to
    // a shader another material linked before.
    for (int pass = 0; pass < PASS_COUNT; ++pass) {
        if (!mShaders[pass])
            continue;
        for (const SmartReference<MaterialSubroutine>& subroutine : mSubroutines)
            if (subroutine)
                subroutine->link(MaterialPass(pass), &mShaders[pass]->getShader());
    }
}

bool MaterialResource::bind(MaterialPass pass, const SceneRenderState& state) const
{
    // Out-of-range passes are refused before mShaders is indexed.
    if (pass < 0 || pass >= PASS_COUNT || !mShaders[pass])
        return false;
    cpr::Render::setShader(&mShaders[pass]->getShader());
    // Subroutines bind in slot order after the shader is current, so their uniform sets reach this
    // pass's shader.
    for (const SmartReference<MaterialSubroutine>& subroutine : mSubroutines)
        if (subroutine)
            subroutine->bind(pass, state);
    return true;
}

void MaterialResource::unbind(MaterialPass pass) const
{
    // Only passes with a shader are unbound, the same ones bind accepts; subroutines unbind in the
    // same slot order they bound in.
    if (!usesPass(pass))
        return;
    for (const SmartReference<MaterialSubroutine>& subroutine : mSubroutines)
        if (subroutine)
            subroutine->unbind(pass);
}

bool MaterialResource::usesPass(MaterialPass pass) const
{
    return pass >= 0 && pass < PASS_COUNT && mShaders[pass];
}

cpr::Shader* MaterialResource::getInputSignature() const
{
    // Pass order decides: with the depth-normal pass drawn, its shader is returned whatever the
    // other passes hold.
    for (const SmartReference<ShaderResource>& shader : mShaders)
        if (shader)
            return &shader->getShader();
    return nullptr;
}

SmartReference<MaterialSubroutine> MaterialResource::getSubroutine(int slot) const
{
    return slot >= 0 && slot < SLOT_COUNT ? mSubroutines[slot] : nullptr;
}

void MaterialResource::setSubroutine(MaterialSubroutineSlot slot, const SmartReference<MaterialSubroutine>& subroutine)
{
    // Only stores the reference; the shaders keep reflecting the previous subroutine until build
    // runs, as switchSubroutine does right after.
    if (slot >= 0 && slot < SLOT_COUNT)
        mSubroutines[slot] = subroutine;
}

void MaterialResource::placeGUI(AutoWindow* window)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // The merge slot gets no drawer, so the panel cannot switch it.
        if (slot == SLOT_MERGE)
            continue;
        SlotGUI& gui = mSlotGUI[slot];
        // The title is the slot's display name followed by a colon.
        const SmartReference<Drawer> drawer(
            new Drawer((std::string(SubroutineRegistry::sSlotDisplayNames[slot]) + ":").c_str()));
        drawer->getFont().setAlpha(sDrawerTitleAlpha);
        const SmartReference<AutoWindow> body(new AutoWindow(nullptr));
        drawer->setContainedControl(body);
        const SmartReference<ListBox> classes = makeClassList(slot);
        drawer->setSecondaryControl(classes);
        // Rebuilt on every placement except drawerOpen, which carries over; the callbacks below
        // point into this array element, which keeps its address for the material's lifetime.
        gui = SlotGUI{this, slot, gui.drawerOpen, body, drawer};
        if (mSubroutines[slot]) {
            mSubroutines[slot]->placeGUI(body.get());
            // The current class is shown by its display name, matched against the names
            // makeClassList put in this slot's list.
            classes->selectItemByName(mSubroutines[slot]->getClassDisplayName());
            drawer->setOpen(gui.drawerOpen);
        } else {
            // Item 0 is "None"; its text is then overwritten with the empty-slot dash.
            classes->selectItem(0);
            classes->setText(sEmptySlotText);
            // drawerOpen is left as it was, so the closing here is not remembered as a user
            // choice.
            drawer->setOpen(false);
        }
        // Only the user's choices are acted on and stored, not the
        // selections and the closing of an empty slot above.
        drawer->mCallback = ControlCallback{onOpenCloseDrawer, &gui.drawerOpen};
        classes->mCallback = ControlCallback{onSwitchSubroutine, &gui};
        // Arranged only after the subroutine's controls have been placed in the body.
        body->arrangeElements();
        window->addElement(drawer);
        window->addReturn(1);
    }
}

void MaterialResource::onOpenCloseDrawer(Control* sender, void* userData)
{
    *static_cast<bool*>(userData) = static_cast<Drawer*>(sender)->getOpen();
}

void MaterialResource::onSwitchSubroutine(Control* sender, void* userData)
{
    ListBox& classes = *static_cast<ListBox*>(sender);
    SlotGUI& gui = *static_cast<SlotGUI*>(userData);
    // Item 0 is the "None" entry that makeClassList puts first.
    const bool none = classes.getSelectedItem() == 0;
    // The list's text tracks its selection, so it holds the chosen display name.
    const std::string chosen = none ? sNoneItem : classes.getText();
    // The dash replaces "None" as the shown text, matching how placeGUI shows an empty slot.
    if (none)
        classes.setText(sEmptySlotText);
    gui.owner->switchSubroutine(gui, chosen.c_str());
}

void MaterialResource::switchSubroutine(SlotGUI& gui, const char* displayName)
{
    const MaterialSubroutineSlot slot = MaterialSubroutineSlot(gui.slot);
    // Held until its controls have left the panel, so none is bound to a
    // freed value meanwhile.
    const SmartReference<MaterialSubroutine> old = getSubroutine(slot);
    // Choosing the current class again returns early, keeping its field values and shaders.
    if (old && std::strcmp(old->getClassDisplayName(), displayName) == 0)
        return;
    const SmartReference<MaterialSubroutine> chosen =
        MaterialSubroutine::allocByDisplayName(MaterialSubroutine::Init{this, slot}, displayName);
    // Both null, as for an empty slot given a name no class of its row has: nothing changes, not
    // even the panel.
    if (!old && !chosen)
        return;
    // The picker may be editing a colour of the subroutine that goes.
    ColorPicker::pickerHide();
    if (old && chosen)
        chosen->copyFields(*old);
    setSubroutine(slot, chosen);
    // Rebuilt with no extra passes, like fromString.
    build(0);
    // The old controls leave the body here, while old is still held.
    gui.window->clearElements();
    if (chosen) {
        chosen->placeGUI(gui.window.get());
        // A slot that was empty opens its drawer; a replaced class leaves the drawer as the user
        // had it.
        if (!old)
            gui.drawer->setOpen(true);
    } else {
        gui.drawer->setOpen(false);
    }
    // Runs after the controls change, so the body is resized for the new field list.
    gui.window->checkResize();
}

} // namespace vesk
