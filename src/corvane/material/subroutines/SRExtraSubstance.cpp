/*
 * Ties a rendered texture archive to a material. The first field is a reference to the archive;
 * loading an archive replaces the later fields with its inputs and writes its rendered outputs
 * into the material's texture fields, matched by field name. The archive is computed when the
 * depth-and-normal pass links. The GUI has Open, Place Textures and help buttons, plus a settings
 * drawer that is created on the first placeGUI and whose window refreshParamGUI rebuilds from the
 * current fields.
 */
#include "corvane/material/subroutines/SRExtraSubstance.h"

#include <vector>

#include "corvane/gui/Button.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/Text.h"

#include "corvane/material/subroutines/MatFieldSubstanceInput.h"
#include "corvane/material/subroutines/MatFieldSubstanceRef.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/services/FileSystem.h"

namespace vesk {

namespace {

const char sNoEngineNote[] = "No engine renders archives here";

// A small button that calls handler with the subroutine as its data pointer.
SmartReference<Button> smallButton(const char* label, ControlCallback::Handler handler, void* subroutine)
{
    const SmartReference<Button> button(new Button(label));
    button->setSmall(true);
    button->mCallback = ControlCallback{handler, subroutine};
    return button;
}

} // namespace

// The page that the "?" button opens.
const char* const SRExtraSubstance::sWebPage = "https://www.adobe.com/products/substance3d.html";

SRExtraSubstance::SRExtraSubstance(const Init& init) : MaterialSubroutine(init)
{
    // Field 0, which truncateFields(1) keeps and onLoadSubstance casts back to its type.
    addField(new MatFieldSubstanceRef(*this), true, false);
}

void SRExtraSubstance::link(MaterialPass pass, cpr::Shader*)
{
    // The merge asks for the depth and normal pass, so a drawn material
    // links it once per build.
    if (pass == PASS_DEPTH_NORMAL && mSubstance)
        mSubstance->compute();
}

void SRExtraSubstance::setSubstance(const SmartReference<SubstanceResource>& substance)
{
    mSubstance = substance;
    // Keeps only the reference field and drops the previous archive's input fields.
    truncateFields(1);
    // An input whose identifier already names a field gets none: its text
    // line would reach the other field.
    if (mSubstance)
        for (SubstanceInput* input : mSubstance->getInputs())
            if (!getField(input->getDesc().identifier.c_str()))
                addField(new MatFieldSubstanceInput(mSubstance, *input), true, false);
    // A first load fills only texture fields that are still empty.
    applyToParentResource(true);
}

void SRExtraSubstance::applyToParentResource(bool onlyEmpty)
{
    MaterialResource* material = getMaterial();
    if (!mSubstance || !material)
        return;
    // Every slot is scanned; an empty slot has no subroutine and so skips the field loop.
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        const SmartReference<MaterialSubroutine> subroutine = material->getSubroutine(slot);
        for (size_t index = 0; subroutine && index < subroutine->getFieldCount(); ++index) {
            const SmartReference<MatField> field = subroutine->getField(index);
            if (field->getType() != MatFieldTexture::sType)
                continue;
            MatFieldTexture& texture = static_cast<MatFieldTexture&>(*field);
            // Looked up by the field's name, so only texture fields whose names the archive
            // renders are changed.
            const SmartReference<TextureResource> rendered = mSubstance->getTexture(field->mName.c_str());
            // When onlyEmpty is true, textures already chosen are left alone; Place Textures
            // passes false and overwrites them.
            if (rendered && !(onlyEmpty && texture.getTexture()))
                texture.setTexture(rendered);
        }
    }
}

void SRExtraSubstance::placeGUI(AutoWindow* window)
{
    window->addElement(smallButton("Open...", onLoadSubstance, this));
    window->addElement(smallButton("Place Textures", onApplyEverywhere, this));
    window->addStretchSpace();
    window->addElement(smallButton("?", onSubstanceLolWut, this));
    window->addReturn(1);
    // The drawer and its window are made once and kept across later placeGUI calls.
    if (!mSettingsDrawer) {
        mSettingsDrawer = new Drawer("Settings");
        mSettingsDrawer->setMinor(true);
        mSettingsWindow = new AutoWindow(nullptr);
        mSettingsDrawer->setContainedControl(mSettingsWindow);
    }
    window->addElement(mSettingsDrawer);
    // Fills the drawer's window with the fields of the current archive.
    refreshParamGUI();
    window->addReturn(1);
    const SmartReference<Text> note(new Text(sNoEngineNote));
    note->getFont().setColor(0.05f, 0.0f, 0.0f, 0.75f);
    window->addElement(note);
    window->addReturn(1);
}

void SRExtraSubstance::refreshParamGUI()
{
    if (!mSettingsDrawer)
        return;
    mSettingsWindow->clearElements();
    // Only a drawer that a panel holds shows controls.
    if (mSettingsDrawer->getReferenceCount() >= 2)
        MaterialSubroutine::placeGUI(mSettingsWindow.get());
    mSettingsWindow->arrangeElements();
    mSettingsDrawer->checkResize();
}

void SRExtraSubstance::onLoadSubstance(Control*, void* subroutine)
{
    SRExtraSubstance& extra = *static_cast<SRExtraSubstance*>(subroutine);
    std::vector<std::string> paths;
    // A cancelled dialog or an empty selection returns with nothing changed.
    if (!FileSystem::fileOpen(paths, FileType::TYPE_SBSAR, false) || paths.empty())
        return;
    // The picker may be editing a colour input that goes with the old archive.
    ColorPicker::pickerHide();
    // The new archive is set before the GUI refresh, so the drawer lists its inputs.
    extra.setSubstance(SubstanceResource::create(paths[0].c_str(), true));
    // Field 0 is the reference field that setSubstance kept.
    static_cast<MatFieldSubstanceRef&>(*extra.getField(size_t(0))).setPath(paths[0]);
    extra.refreshParamGUI();
}

void SRExtraSubstance::onApplyEverywhere(Control*, void* subroutine)
{
    static_cast<SRExtraSubstance*>(subroutine)->applyToParentResource(false);
}

void SRExtraSubstance::onSubstanceLolWut(Control*, void*)
{
    FileSystem::launchURL(sWebPage);
}

} // namespace vesk
