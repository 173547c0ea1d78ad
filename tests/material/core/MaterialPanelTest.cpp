/*
 * Tests the material panel built by placeGUI. The panel is an AutoWindow holding one drawer per
 * slot except the merge slot. Each drawer is tied to a SlotGUI record the material keeps, with its
 * owner, slot, drawer, body window and open flag. Tests change classes through switchSubroutine
 * and the drawers' header list boxes, then check the shader, the drawer's open state, the body
 * controls and which field values carry over. Other tests cover colour pickers, texture boxes and
 * the Substance extra slot; these use a fake backend, fake external programs and archives written
 * to a temporary folder. Field values are read and written as text through StringParse.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/Drawer.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/CheckBox.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Menu.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/TextBox.h"
#include "corvane/gui/TextureBox.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/platform/image/Image.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/core/SubroutineRegistry.h"
#include "corvane/material/subroutines/SRExtraSubstance.h"
#include "support/FakePrograms.h"
#include "support/FakeSubstanceBackend.h"
#include "support/GUIFrameTest.h"
#include "support/SubstanceArchives.h"
#include "support/TempFolder.h"

using vesk::AutoWindow;
using vesk::ColorPicker;
using vesk::Control;
using vesk::Drawer;
using vesk::MaterialResource;
using vesk::MaterialSubroutine;
using vesk::SmartReference;
using vesk::StringParse;

namespace {

std::string valueOf(const MaterialSubroutine& subroutine, const char* field)
{
    // The value comes out in the field's text form, for example "0.5 0.25 0.125" for a colour or
    // "2" for a choice index.
    StringParse out;
    subroutine.getField(field)->writeValue(out);
    return out.str();
}

void setValue(MaterialSubroutine& subroutine, const char* field, const char* value)
{
    StringParse in(value);
    // Because this is a gtest ASSERT inside a void helper, a refused value ends only this helper.
    // The test still continues but is marked failed.
    ASSERT_TRUE(subroutine.getField(field)->readValue(in));
}

// The controls a laid-out window shows, in order.
std::vector<SmartReference<Control>> shown(AutoWindow& window)
{
    // Arranging first makes the child list match the current layout after a class switch has
    // rebuilt the window's body.
    window.arrangeElements();
    std::vector<SmartReference<Control>> controls;
    for (uint32_t i = 0; i < window.getChildCount(); ++i)
        controls.push_back(window.getChild(i));
    return controls;
}

// Inputs of every kind of control: a slider, a colour, a switch, a number
// typed in, and a two-float slider, which has no control.
const char sInputKinds[] =
    "<package><graph>"
    "<input identifier=\"wear_level\" type=\"0\" default=\"0.5\">"
    "<inputgui widget=\"slider\"><guislider min=\"0\" max=\"2\"/></inputgui></input>"
    "<input identifier=\"tint\" type=\"2\" default=\"1 0.5 0.25\"><inputgui widget=\"color\"/></input>"
    "<input identifier=\"worn\" type=\"4\" default=\"1\"><inputgui widget=\"togglebutton\"/></input>"
    "<input identifier=\"offset\" type=\"1\"><inputgui widget=\"slider\"/></input>"
    "<input identifier=\"count\" type=\"4\" default=\"2\"/>"
    "<output identifier=\"rough\"><outputgui label=\"R\"><channel names=\"roughness\"/></outputgui></output>"
    "</graph></package>";

// The class list in a drawer's header.
vesk::ListBox* classList(const Drawer& drawer)
{
    // The first ListBox among the drawer's children is taken as the class list. The result is null
    // when the drawer has none.
    for (uint32_t i = 0; i < drawer.getChildCount(); ++i)
        if (auto* list = dynamic_cast<vesk::ListBox*>(drawer.getChild(i).get()))
            return list;
    return nullptr;
}

std::vector<std::string> texts(const std::vector<SmartReference<Control>>& controls)
{
    std::vector<std::string> all;
    for (const SmartReference<Control>& control : controls)
        if (*control->getText())
            all.push_back(control->getText());
    return all;
}

} // namespace

class MaterialPanelTest : public corvane_test::GUIFrameTest
{
protected:
    void SetUp() override
    {
        GUIFrameTest::SetUp();
        // Null for both arguments gives the default material, whose filled slots the drawer tests
        // rely on.
        mMaterial = MaterialResource::create(nullptr, nullptr);
    }

    void TearDown() override
    {
        // The material reference is dropped before the GUI is reset and the cache cleaned, so the
        // panel and the cache are the last holders being released.
        mMaterial = nullptr;
        vesk::GUI::reset();
        vesk::Resource::cleanCache(0, INT_MAX);
        GUIFrameTest::TearDown();
    }

    // The material's panel in a fresh window.
    SmartReference<AutoWindow> place(MaterialResource& material)
    {
        SmartReference<AutoWindow> panel(new AutoWindow("Material"));
        // placeGUI fills the window and sets up the material's SlotGUI records; arranging
        // afterwards gives each drawer its final bounds.
        material.placeGUI(panel.get());
        panel->arrangeElements();
        return panel;
    }

    MaterialResource::SlotGUI& slotGUI(int slot)
    {
        // getSlotGUI only returns a const record, but switchSubroutine and setOpen need a mutable
        // one. The cast is confined to this fixture.
        return const_cast<MaterialResource::SlotGUI&>(mMaterial->getSlotGUI(slot));
    }

    SmartReference<MaterialResource> mMaterial;
};

TEST_F(MaterialPanelTest, TheDefaultMaterialShowsThirteenDrawersWithTheFilledSlotsOpen)
{
    const SmartReference<AutoWindow> panel = place(*mMaterial);
    const std::vector<SmartReference<Control>> drawers = shown(*panel);
    // 13 drawers means every slot but SLOT_MERGE gets one.
    ASSERT_EQ(drawers.size(), 13u);
    size_t index = 0;
    for (int slot = 0; slot < vesk::SLOT_COUNT; ++slot) {
        if (slot == vesk::SLOT_MERGE)
            continue;
        SCOPED_TRACE(slot);
        // index only advances for slots that get a drawer, so after the merge slot is skipped,
        // drawers[index] still pairs with the slot being checked.
        const Drawer& drawer = static_cast<const Drawer&>(*drawers[index++]);
        const MaterialResource::SlotGUI& gui = mMaterial->getSlotGUI(slot);
        EXPECT_EQ(gui.drawer.get(), &drawer);
        EXPECT_EQ(gui.owner, mMaterial.get());
        EXPECT_EQ(gui.slot, slot);
        // The title is the slot's display name followed by a colon.
        EXPECT_EQ(std::string(drawer.getText()), std::string(vesk::SubroutineRegistry::sSlotDisplayNames[slot]) + ":");
        EXPECT_FLOAT_EQ(drawer.getFont().getColor()[3], 0.9f);
        // Slots from SLOT_SURFACE through SLOT_REFLECTION are filled by default and open. The
        // diffusion slot is filled but its body shows no controls.
        const bool filled = slot >= vesk::SLOT_SURFACE && slot <= vesk::SLOT_REFLECTION;
        EXPECT_EQ(drawer.getOpen(), filled);
        // A filled slot's body holds its fields' controls.
        EXPECT_EQ(!shown(*gui.window).empty(), filled && slot != vesk::SLOT_DIFFUSION);
    }
}

TEST_F(MaterialPanelTest, RecordsKeepTheirInitialValuesUntilThePanelIsPlaced)
{
    MaterialResource material;
    for (int slot = 0; slot < vesk::SLOT_COUNT; ++slot) {
        const MaterialResource::SlotGUI& gui = material.getSlotGUI(slot);
        EXPECT_EQ(gui.owner, nullptr);
        // Before placement a record has no owner and uses SLOT_COUNT as its slot. It starts with
        // drawerOpen set but has no drawer yet.
        EXPECT_EQ(gui.slot, vesk::SLOT_COUNT);
        EXPECT_TRUE(gui.drawerOpen);
        EXPECT_FALSE(gui.drawer);
    }
}

TEST_F(MaterialPanelTest, NoneEmptiesTheSlotAndAClassFillsItAgain)
{
    const SmartReference<AutoWindow> panel = place(*mMaterial);
    MaterialResource::SlotGUI& gui = slotGUI(vesk::SLOT_ALBEDO);
    const vesk::ShaderResource* before = mMaterial->getShader(vesk::MaterialPass(0)).get();
    // "None" empties the slot, closes its drawer and clears its body. The pass-0 shader pointer
    // also changes, so the shader was rebuilt.
    mMaterial->switchSubroutine(gui, "None");
    EXPECT_FALSE(mMaterial->getSubroutine(vesk::SLOT_ALBEDO));
    EXPECT_FALSE(gui.drawer->getOpen());
    EXPECT_TRUE(shown(*gui.window).empty());
    EXPECT_NE(mMaterial->getShader(vesk::MaterialPass(0)).get(), before);

    // The display name "Vertex Color" selects class SRAlbedoVertex, and filling the slot reopens
    // its drawer.
    mMaterial->switchSubroutine(gui, "Vertex Color");
    ASSERT_TRUE(mMaterial->getSubroutine(vesk::SLOT_ALBEDO));
    EXPECT_STREQ(mMaterial->getSubroutine(vesk::SLOT_ALBEDO)->getClassName(), "SRAlbedoVertex");
    EXPECT_TRUE(gui.drawer->getOpen());
    // The map and colour it shares with the albedo map, then its three check
    // boxes.
    std::vector<std::string> labels;
    for (const SmartReference<Control>& control : shown(*gui.window))
        if (*control->getText())
            labels.push_back(control->getText());
    EXPECT_EQ(labels, (std::vector<std::string>{"Albedo Map", "Color", "Vertex Color", "sRGB Color", "Vertex Alpha"}));
}

TEST_F(MaterialPanelTest, LikeNamedValuesCarryOverAndTheSameClassChangesNothing)
{
    const SmartReference<AutoWindow> panel = place(*mMaterial);
    MaterialResource::SlotGUI& gui = slotGUI(vesk::SLOT_REFLECTION);
    setValue(*mMaterial->getSubroutine(vesk::SLOT_REFLECTION), "Horizon Occlusion", "0.25");
    const SmartReference<MaterialSubroutine> blinnPhong = mMaterial->getSubroutine(vesk::SLOT_REFLECTION);
    const vesk::ShaderResource* shader = mMaterial->getShader(vesk::MaterialPass(0)).get();
    const std::vector<SmartReference<Control>> controls = shown(*gui.window);
    // Switching to the class already in the slot keeps the same subroutine object, the same pass-0
    // shader and the very same controls.
    mMaterial->switchSubroutine(gui, "Blinn-Phong");
    EXPECT_EQ(mMaterial->getSubroutine(vesk::SLOT_REFLECTION), blinnPhong);
    EXPECT_EQ(mMaterial->getShader(vesk::MaterialPass(0)).get(), shader);
    EXPECT_EQ(shown(*gui.window), controls);

    mMaterial->switchSubroutine(gui, "Mirror");
    EXPECT_STREQ(mMaterial->getSubroutine(vesk::SLOT_REFLECTION)->getClassName(), "SRReflectionMirror");
    // The value 0.25 set under Horizon Occlusion in Blinn-Phong reappears in Mirror because both
    // have a field of that name.
    EXPECT_EQ(valueOf(*mMaterial->getSubroutine(vesk::SLOT_REFLECTION), "Horizon Occlusion"), "0.25");
    // The new class's slider is bound to the new value.
    const std::vector<SmartReference<Control>> mirror = shown(*gui.window);
    ASSERT_FALSE(mirror.empty());
    vesk::Slider& slider = static_cast<vesk::Slider&>(*mirror[0]);
    // Moving the slider writes straight into the new subroutine's field, which then reads "0.5".
    slider.setValue(0.5f);
    EXPECT_EQ(valueOf(*mMaterial->getSubroutine(vesk::SLOT_REFLECTION), "Horizon Occlusion"), "0.5");
    // A disabled float field greys its slider and text box.
    mMaterial->getSubroutine(vesk::SLOT_REFLECTION)->getField("Horizon Occlusion")->setEnabled(false);
    EXPECT_FALSE(slider.getEnabled());
    // The control at index 1 is the text box paired with the slider.
    EXPECT_FALSE(mirror[1]->getEnabled());

    MaterialResource::SlotGUI& albedo = slotGUI(vesk::SLOT_ALBEDO);
    setValue(*mMaterial->getSubroutine(vesk::SLOT_ALBEDO), "Color", "0.5 0.25 0.125");
    mMaterial->switchSubroutine(albedo, "Vertex Color");
    // The albedo colour survives the switch to Vertex Color because both classes share a Color
    // field.
    EXPECT_EQ(valueOf(*mMaterial->getSubroutine(vesk::SLOT_ALBEDO), "Color"), "0.5 0.25 0.125");
}

TEST_F(MaterialPanelTest, ADrawerClosedByTheUserStaysClosedWhenThePanelReturns)
{
    place(*mMaterial);
    // Closing through the drawer updates the record's drawerOpen flag, which is what the next
    // placement reads.
    slotGUI(vesk::SLOT_SURFACE).drawer->setOpen(false);
    EXPECT_FALSE(mMaterial->getSlotGUI(vesk::SLOT_SURFACE).drawerOpen);
    const SmartReference<MaterialResource> other = MaterialResource::create("Other", nullptr);
    place(*other);
    // Placing the same material again rebuilds its drawers from its records. The other material's
    // records stay separate, so its surface drawer is open.
    const SmartReference<AutoWindow> again = place(*mMaterial);
    EXPECT_FALSE(mMaterial->getSlotGUI(vesk::SLOT_SURFACE).drawer->getOpen());
    EXPECT_TRUE(mMaterial->getSlotGUI(vesk::SLOT_ALBEDO).drawer->getOpen());
    EXPECT_TRUE(other->getSlotGUI(vesk::SLOT_SURFACE).drawer->getOpen());
}

TEST_F(MaterialPanelTest, ColourFieldsShowTheirLabelUnlessItIsHidden)
{
    const SmartReference<AutoWindow> panel = place(*mMaterial);
    const struct
    {
        int slot;
        const char* field;
        bool labelled;
    } cases[] = {{vesk::SLOT_ALBEDO, "Color", true}, {vesk::SLOT_REFLECTIVITY, "Fresnel Color", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const std::vector<SmartReference<Control>> controls = shown(*slotGUI(c.slot).window);
        const ColorPicker* well = nullptr;
        for (const SmartReference<Control>& control : controls)
            if (const auto* picker = dynamic_cast<const ColorPicker*>(control.get()))
                well = picker;
        ASSERT_NE(well, nullptr);
        EXPECT_EQ(*well->getText() != 0, c.labelled);
    }
}

TEST_F(MaterialPanelTest, ASwitchLetsThePickerGoBeforeTheColourItEditsIsFreed)
{
    const SmartReference<Control> root(new Control);
    root->setBounds(vesk::GUIRect(0, 0, 500, 400));
    // The picker window is put under a 500 x 400 root, so pickerShow has a window in the GUI tree
    // to open. The material panel itself is not added to that root.
    root->add(ColorPicker::allocPickerWindow());
    vesk::GUI::setRoot(root);
    const SmartReference<AutoWindow> panel = place(*mMaterial);
    MaterialResource::SlotGUI& gui = slotGUI(vesk::SLOT_ALBEDO);
    ColorPicker* well = nullptr;
    for (const SmartReference<Control>& control : shown(*gui.window))
        if (auto* picker = dynamic_cast<ColorPicker*>(control.get()))
            well = picker;
    ASSERT_NE(well, nullptr);
    ColorPicker::pickerShow(well);
    // The well is now the active picker, editing the albedo subroutine's colour.
    ASSERT_EQ(ColorPicker::getActivePicker(), well);

    mMaterial->switchSubroutine(gui, "Vertex Color");
    // The switch frees the old albedo subroutine and its colour. The active picker must already be
    // cleared at that point.
    EXPECT_EQ(ColorPicker::getActivePicker(), nullptr);
    // An entry typed now writes nowhere (the sanitizers see any stale write).
    ColorPicker::pickerEntries().hex.value = 0x102030;
    ColorPicker::pickerHexTextEntryChanged(nullptr, nullptr);
}

TEST_F(MaterialPanelTest, TheSubstanceDrawerShowsTheArchivesButtonsAndItsInputs)
{
    corvane_test::FakeSubstanceBackend::Scope fake;
    corvane_test::TempFolder folder;
    const std::string path = folder.file("kinds.sbsar");
    // The archive description is sInputKinds, so the settings show the inputs listed there.
    ASSERT_TRUE(corvane_test::writeSubstanceArchive(path, sInputKinds));
    mMaterial = MaterialResource::createFromSubstance("Kinds", path.c_str());
    ASSERT_TRUE(mMaterial);
    const SmartReference<AutoWindow> panel = place(*mMaterial);
    const MaterialResource::SlotGUI& gui = mMaterial->getSlotGUI(vesk::SLOT_EXTRA);
    ASSERT_TRUE(gui.drawer->getOpen());
    const std::vector<SmartReference<Control>> controls = shown(*gui.window);
    const std::vector<std::string> labels = texts(controls);
    ASSERT_EQ(labels.size(), 5u);
    // Four buttons come first. The fifth label is not checked.
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 4),
              (std::vector<std::string>{"Open...", "Place Textures", "?", "Settings"}));

    auto& extra = static_cast<vesk::SRExtraSubstance&>(*mMaterial->getSubroutine(vesk::SLOT_EXTRA));
    // The settings drawer's first child is the window holding the archive's input controls.
    AutoWindow& settings = static_cast<AutoWindow&>(*extra.getSettingsDrawer()->getChild(0));
    const std::vector<SmartReference<Control>> inputs = shown(settings);
    // The slider and the typed number show their values in text boxes.
    EXPECT_EQ(texts(inputs), (std::vector<std::string>{"wear level", "0.5", "tint", "worn", "count:", "2"}));
    ASSERT_EQ(inputs.size(), 6u);
    EXPECT_NE(dynamic_cast<vesk::Slider*>(inputs[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<vesk::TextBox*>(inputs[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<ColorPicker*>(inputs[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<vesk::CheckBox*>(inputs[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<vesk::TextBox*>(inputs[5].get()), nullptr);

    // Each slider step renders the archive once, with the new value.
    vesk::Slider& wear = static_cast<vesk::Slider&>(*inputs[0]);
    // The slider maximum comes from the guislider max of 2 in the archive description.
    EXPECT_FLOAT_EQ(wear.getMax(), 2.0f);
    auto& record = corvane_test::FakeSubstanceBackend::record();
    for (const float step : {1.0f, 1.5f}) {
        const int runs = record.runs;
        wear.setValue(step);
        // One setValue causes exactly one backend run, and that run pushes the slider value under
        // the input's identifier.
        EXPECT_EQ(record.runs, runs + 1);
        EXPECT_FLOAT_EQ(record.pushedFloats["wear_level"], step);
    }
    // A placed panel again shows the same controls.
    const SmartReference<AutoWindow> again = place(*mMaterial);
    // The comparison is by reference, so placing the panel again reuses the existing input
    // controls instead of building new ones.
    EXPECT_EQ(shown(settings), inputs);
}

TEST_F(MaterialPanelTest, TheSubstanceButtonsGoThroughTheFilePanelAndTheBrowser)
{
    corvane_test::FakeSubstanceBackend::Scope fake;
    corvane_test::TempFolder folder;
    const std::string first = folder.file("first.sbsar");
    const std::string second = folder.file("second archive.sbsar");
    ASSERT_TRUE(corvane_test::writeSubstanceArchive(first, sInputKinds));
    ASSERT_TRUE(corvane_test::writeSubstanceArchive(second, corvane_test::sTwoGraphDescription));
    mMaterial = MaterialResource::createFromSubstance("Buttons", first.c_str());
    const SmartReference<AutoWindow> panel = place(*mMaterial);
    auto& extra = static_cast<vesk::SRExtraSubstance&>(*mMaterial->getSubroutine(vesk::SLOT_EXTRA));

    corvane_test::FakePrograms programs;
    // The fake zenity exits with 0 and prints the second archive's path and a newline, which
    // onLoadSubstance takes as the chosen file.
    programs.addRecorder("zenity", 0, second + "\n");
    programs.addRecorder("xdg-open", 0);
    vesk::SRExtraSubstance::onLoadSubstance(nullptr, &extra);
    ASSERT_TRUE(extra.getSubstance());
    EXPECT_EQ(extra.getSubstance()->getPath(), second);
    // The stored field value is the path inside double quotes. The path here contains a space.
    EXPECT_EQ(valueOf(extra, "SubstanceFile"), "\"" + second + "\"");
    AutoWindow& settings = static_cast<AutoWindow&>(*extra.getSettingsDrawer()->getChild(0));
    // The settings now show the second archive's controls: two output-size lists, the random seed
    // with its value 3, then its inputs.
    EXPECT_EQ(texts(shown(settings)),
              (std::vector<std::string>{"Width", "Height", "Random Seed:", "3", "wear level", "0.5", "tint"}));

    vesk::SRExtraSubstance::onSubstanceLolWut(nullptr, &extra);
    ASSERT_TRUE(programs.waitForRun("xdg-open"));
    // The help button starts xdg-open with sWebPage as its only argument. The test waits for that
    // run before reading the recorded arguments.
    EXPECT_EQ(programs.arguments("xdg-open"), std::vector<std::string>{vesk::SRExtraSubstance::sWebPage});

    // A cancelled panel changes nothing.
    programs.addRecorder("zenity", 1);
    vesk::SRExtraSubstance::onLoadSubstance(nullptr, &extra);
    EXPECT_EQ(extra.getSubstance()->getPath(), second);
}

TEST_F(MaterialPanelTest, ATextureBoxStoresThroughItsFieldSoTheHandlerHears)
{
    const SmartReference<AutoWindow> panel = place(*mMaterial);
    const SmartReference<MaterialSubroutine> albedo = mMaterial->getSubroutine(vesk::SLOT_ALBEDO);
    auto& field = static_cast<vesk::MatFieldTexture&>(*albedo->getField("Albedo Map"));
    struct Heard
    {
        int count = 0;
        Control* sender = nullptr;
    } heard;
    // The lambda captures nothing, so the Heard record reaches it through the handler's data
    // pointer.
    field.setHandler(
        [](Control* sender, void* data) {
            Heard& into = *static_cast<Heard*>(data);
            ++into.count;
            into.sender = sender;
        },
        &heard);
    vesk::TextureBox* box = nullptr;
    for (const SmartReference<Control>& control : shown(*slotGUI(vesk::SLOT_ALBEDO).window))
        if (auto* found = dynamic_cast<vesk::TextureBox*>(control.get()))
            box = found;
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->getText(), "Albedo Map");

    const SmartReference<vesk::Image> image = vesk::Image::create(vesk::ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8));
    cpr::TextureDesc desc;
    desc.sRGB = true;
    const SmartReference<vesk::TextureResource> texture = vesk::TextureResource::create(desc, image, 0);
    ASSERT_TRUE(texture);
    // Setting the texture on the box stores it through the field, so the field's handler runs once
    // with the box as sender. The field also takes the sRGB flag from the texture's description.
    box->setTexture(texture);
    EXPECT_EQ(field.getTexture(), texture);
    EXPECT_EQ(heard.count, 1);
    EXPECT_EQ(heard.sender, box);
    EXPECT_TRUE(field.getDesc().sRGB);
}

TEST_F(MaterialPanelTest, EachDrawerChoosesItsClassInAHeaderList)
{
    const SmartReference<AutoWindow> panel = place(*mMaterial);
    const struct
    {
        int slot;
        const char* shown;
        std::vector<std::string> items;
    } cases[] = {
        {vesk::SLOT_SUBDIVISION, "-", {"None", "", "Flat", "PN Triangles"}},
        {vesk::SLOT_ALBEDO, "Albedo Map", {"None", "", "Albedo Map", "Vertex Color", "Dota Color"}},
        {vesk::SLOT_MICROSURFACE, "Gloss Map", {"None", "", "Gloss Map"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const vesk::ListBox* list = classList(*mMaterial->getSlotGUI(c.slot).drawer);
        ASSERT_NE(list, nullptr);
        EXPECT_STREQ(list->getText(), c.shown);
        EXPECT_FLOAT_EQ(list->getBounds().getWidth(), 90.0f);
        std::vector<std::string> items;
        for (int i = 0; i < list->getMenu()->getItemCount(); ++i)
            items.push_back(list->getMenu()->getItem(i)->text);
        EXPECT_EQ(items, c.items);
    }

    // Choosing in the list switches the slot; "None" shows "-".
    vesk::ListBox& albedo = *classList(*mMaterial->getSlotGUI(vesk::SLOT_ALBEDO).drawer);
    // Item 3 of {"None", "", "Albedo Map", "Vertex Color", "Dota Color"} is "Vertex Color", which
    // selects class SRAlbedoVertex.
    ASSERT_TRUE(albedo.selectItem(3));
    EXPECT_STREQ(mMaterial->getSubroutine(vesk::SLOT_ALBEDO)->getClassName(), "SRAlbedoVertex");
    EXPECT_STREQ(albedo.getText(), "Vertex Color");
    // Item 0 is "None": the slot empties, the list shows "-" and the drawer closes.
    ASSERT_TRUE(albedo.selectItem(0));
    EXPECT_FALSE(mMaterial->getSubroutine(vesk::SLOT_ALBEDO));
    EXPECT_STREQ(albedo.getText(), "-");
    EXPECT_FALSE(mMaterial->getSlotGUI(vesk::SLOT_ALBEDO).drawer->getOpen());
    vesk::ListBox& subdivision = *classList(*mMaterial->getSlotGUI(vesk::SLOT_SUBDIVISION).drawer);
    // Item 2 of the subdivision list is "Flat", which fills the empty slot and opens its drawer.
    ASSERT_TRUE(subdivision.selectItem(2));
    EXPECT_STREQ(mMaterial->getSubroutine(vesk::SLOT_SUBDIVISION)->getClassName(), "SRSubdivisionFlat");
    EXPECT_TRUE(mMaterial->getSlotGUI(vesk::SLOT_SUBDIVISION).drawer->getOpen());

    // A choice field's list box is bound to its index.
    const std::vector<SmartReference<Control>> gloss = shown(*mMaterial->getSlotGUI(vesk::SLOT_MICROSURFACE).window);
    vesk::ListBox* channel = nullptr;
    for (const SmartReference<Control>& control : gloss)
        if (auto* list = dynamic_cast<vesk::ListBox*>(control.get()))
            channel = list;
    ASSERT_NE(channel, nullptr);
    // Choosing item 2 stores the index 2 in the Channel field.
    ASSERT_TRUE(channel->selectItem(2));
    EXPECT_EQ(valueOf(*mMaterial->getSubroutine(vesk::SLOT_MICROSURFACE), "Channel"), "2");
}

TEST_F(MaterialPanelTest, TheOutputSizeListsSelectTheLogarithmsOfTheSize)
{
    corvane_test::FakeSubstanceBackend::Scope fake;
    corvane_test::TempFolder folder;
    const std::string path = folder.file("sizes.sbsar");
    ASSERT_TRUE(corvane_test::writeSubstanceArchive(path, corvane_test::sTwoGraphDescription));
    mMaterial = MaterialResource::createFromSubstance("Sizes", path.c_str());
    const SmartReference<AutoWindow> panel = place(*mMaterial);
    auto& extra = static_cast<vesk::SRExtraSubstance&>(*mMaterial->getSubroutine(vesk::SLOT_EXTRA));
    AutoWindow& settings = static_cast<AutoWindow&>(*extra.getSettingsDrawer()->getChild(0));
    std::vector<vesk::ListBox*> lists;
    for (const SmartReference<Control>& control : shown(settings))
        if (auto* list = dynamic_cast<vesk::ListBox*>(control.get()))
            lists.push_back(list);
    ASSERT_EQ(lists.size(), 2u);
    const char* const labels[] = {"Width", "Height"};
    const char* const sizes[] = {"1024", "512"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(lists[i]->getText(), labels[i]);
        // The archive's outputs start at 1024 wide and 512 high.
        EXPECT_EQ(lists[i]->getMenu()->getItem(lists[i]->getSelectedItem())->text, sizes[i]);
    }
    auto& record = corvane_test::FakeSubstanceBackend::record();
    const int runs = record.runs;
    // Item 11 stands for the size 2^11 = 2048. Selecting it renders once more and stores 11 in
    // $outputsize beside the height's 9, since 512 = 2^9.
    ASSERT_TRUE(lists[0]->selectItem(11));
    EXPECT_EQ(record.runs, runs + 1);
    EXPECT_EQ(valueOf(extra, "$outputsize"), "0 0 0 0 11 9 0 0");
}
