#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Drawer.h"
#include "corvane/material/substance/SubstanceResource.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

// Takes a material's textures from a Substance archive. It adds no shader
// code: it holds the archive, a field for the archive's file and one per
// editable input, renders the archive again whenever the material is built,
// and puts the channel textures into the material's texture fields named
// after the channels.
class SRExtraSubstance : public MaterialSubroutine
{
public:
    explicit SRExtraSubstance(const Init& init);

    // Renders the archive once per build, in the pass every drawn material has.
    void link(MaterialPass pass, cpr::Shader* shader) override;

    // Attaches an archive (null detaches): the input fields become the
    // archive's (one per identifier), and empty texture fields of the
    // material take its textures.
    void setSubstance(const SmartReference<SubstanceResource>& substance);
    const SmartReference<SubstanceResource>& getSubstance() const { return mSubstance; }
    // Puts the channel textures into the material's texture fields of the
    // same names; with onlyEmpty, only into fields without a texture.
    void applyToParentResource(bool onlyEmpty);

    // The archive's buttons, the "Settings" drawer with the input controls,
    // and a note that archives are not rendered here.
    void placeGUI(AutoWindow* window) override;
    // Puts the input fields' controls into the settings drawer again, while
    // the drawer is placed in a panel.
    void refreshParamGUI();
    const SmartReference<Drawer>& getSettingsDrawer() const { return mSettingsDrawer; }

    // "Open...": an archive chosen in the file panel replaces the current one.
    static void onLoadSubstance(Control* sender, void* subroutine);
    // "Place Textures": the channel textures go into every field of their
    // name, over textures the user set.
    static void onApplyEverywhere(Control* sender, void* subroutine);
    // "?": the archive format's web page.
    static void onSubstanceLolWut(Control* sender, void* subroutine);

    static const char* const sWebPage;

private:
    SmartReference<SubstanceResource> mSubstance;
    // Made at the first placement and kept, so its open state survives
    // panel rebuilds.
    SmartReference<Drawer> mSettingsDrawer;
    SmartReference<AutoWindow> mSettingsWindow;
};

} // namespace vesk
