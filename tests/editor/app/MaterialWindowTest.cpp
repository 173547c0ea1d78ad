/*
 * Drives the material window and its palette through a full editor harness, checking presets,
 * naming, layout, deletion, renaming, export and import, swatch rendering, drag and drop, applying
 * and file drops. The MaterialWindowTest fixture reaches the palette through mHarness, so each
 * test calls begin() before using any helper. The helpers add a material and rebuild the list,
 * select by name and turn an entry's local cell offsets into window points for clicks and strokes.
 * Swatch pixels are read straight from an entry's preview frame buffer, and whole-window pixels
 * come from the harness.
 */
#include "corvane/editor/app/MaterialWindow.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/history/History.h"
#include "corvane/editor/widgets/MaterialPalette.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/editor/widgets/PropertiesWindow.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Menu.h"
#include "corvane/gui/ScrollBox.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/TextBox.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/core/TextFileReader.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/Render.h"
#include "support/ControlSearch.h"
#include "support/EditorPanelTest.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/NoDeviceRoom.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

using corvane_test::EditorHarness;
using vesk::MaterialPalette;
using vesk::MaterialResource;
using vesk::MaterialWindow;
using vesk::MeshSceneObject;
using vesk::Resource;
using vesk::SceneObject;
using vesk::SmartReference;

namespace {

// Preset names as the File menu should list them after its three fixed items. They are kept in
// sorted order because the menu items are sorted before the comparison, and each one is also read
// from data/mat/<name>.cvmat.
constexpr const char* sPresets[] = {"brushed metal", "chalk", "glass", "plastic", "rubber"};

// Lit by nothing but itself: the swatch shows the colour as it is.
std::string unlitText(const char* color)
{
    // The colour is spliced in as the albedo block's Color value, so unlitText("1 0 0") yields a
    // line "    Color = 1 0 0" between the unlit diffusion block and the merge block.
    return std::string("@Sub SRDiffusion = SRDiffusionUnlit\n@End\n\n@Sub SRAlbedo = SRAlbedoMap\n    Color = ") + color +
           "\n@End\n\n@Sub SRMerge = SRMerge\n@End\n";
}

// The B, G, R, A bytes of a swatch texel.
std::array<uint8_t, 4> swatchTexel(const MaterialPalette::MaterialRef& entry, int x, int y)
{
    // Starts at zero so the array holds a known value before the copy fills it.
    std::array<uint8_t, 4> texel = {};
    // The entry's own frame buffer is bound so that the 1x1 copy at (x, y) reads the swatch and
    // not the window. It is unbound afterwards so later drawing does not land in the swatch.
    cpr::Render::setFrameBuffer(&entry.mPreviewFrameBuffer);
    cpr::Render::copyFrameBufferToMemory(texel.data(), {x, y, 1, 1}, 0);
    cpr::Render::setFrameBuffer(nullptr);
    return texel;
}

class MaterialWindowTest : public corvane_test::EditorPanelTest
{
protected:
    // The panel under test, owned by the editor the harness built in begin().
    MaterialWindow& window() { return *mHarness->editor().mMaterialWindow; }
    MaterialPalette& palette() { return *window().getPalette(); }
    vesk::Outline& outline() { return *mHarness->editor().mOutlineWindow->getOutline(); }

    // Entry names in palette order. Tests compare whole vectors, so both order and count matter.
    std::vector<std::string> names()
    {
        std::vector<std::string> shown;
        for (const SmartReference<MaterialPalette::MaterialRef>& entry : palette().getEntries())
            shown.push_back(entry->mName);
        return shown;
    }

    // getSelectedName can return null when nothing is selected; mapping it to "" lets tests
    // compare plain strings.
    std::string selectedName()
    {
        const char* name = palette().getSelectedName();
        return name ? name : "";
    }

    // The ASSERT stops only this helper, as gtest assertions do, but it still marks the test
    // failed if the name could not be selected.
    void select(const char* name)
    {
        palette().selectByName(name);
        ASSERT_EQ(selectedName(), name);
    }

    // Creates the resource and then rebuilds the palette so the new entry shows at once; text
    // defaults to the engine's default material.
    void add(const char* name, const std::string& text = MaterialResource::sDefaultText)
    {
        MaterialResource::create(name, text.c_str());
        palette().rebuildList(true);
    }

    // A window point inside an entry's cell, from its corner.
    std::array<int, 2> cellPoint(const char* name, float dx, float dy)
    {
        // mX and mY are the entry's corner in palette space. The offset is added there and the
        // point is then converted to window space and truncated. If no entry has that name, a
        // non-fatal failure is recorded and {-1, -1} is returned.
        for (const SmartReference<MaterialPalette::MaterialRef>& entry : palette().getEntries()) {
            if (entry->mName != name)
                continue;
            float x = entry->mX + dx;
            float y = entry->mY + dy;
            palette().makeWorldSpace(x, y);
            return {static_cast<int>(x), static_cast<int>(y)};
        }
        ADD_FAILURE() << "no entry " << name;
        return {-1, -1};
    }
    // The name strip lies 8 units into the cell and the swatch 59, both at x 43. For an entry at
    // (4, 216) the strip is local (47, 224) before the conversion.
    std::array<int, 2> stripPoint(const char* name) { return cellPoint(name, 43.0f, 8.0f); }
    std::array<int, 2> swatchPoint(const char* name) { return cellPoint(name, 43.0f, 59.0f); }


    // The window point at the centre of the number box beside the field's
    // slider in the material's panel.
    std::array<int, 2> boxPoint(const char* field)
    {
        // The number box is taken to be the child just after the labelled slider in the slider's
        // parent row. The i + 1 bound guarantees such a sibling exists, and a missing slider
        // leaves row null so the loop is skipped.
        vesk::Slider* slider = corvane_test::findByLabel<vesk::Slider>(*palette().getPropertiesWindow(), field);
        const SmartReference<vesk::Control> row = slider ? slider->getParent() : nullptr;
        for (uint32_t i = 0; row && i + 1 < row->getChildCount(); ++i) {
            if (row->getChild(i).get() != slider)
                continue;
            const SmartReference<vesk::Control> box = row->getChild(i + 1);
            float x = box->getBounds().getCenterX();
            float y = box->getBounds().getCenterY();
            row->makeWorldSpace(x, y);
            return {static_cast<int>(x), static_cast<int>(y)};
        }
        ADD_FAILURE() << "no box beside " << field;
        return {-1, -1};
    }

    // Two meshes in a group "part", each named after its object.
    void importModel()
    {
        // Two OBJ objects, Body and Lid, each a single triangle, with Lid 0.1 further along z.
        // After import the selection is cleared and a frame runs so the outliner shows the new
        // rows.
        const std::string path = mFolder.file("part.obj");
        corvane_test::writeWholeFile(path, "o Body\nv -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0 0.5 0\nf 1 2 3\n"
                                           "o Lid\nv -0.5 -0.5 0.1\nv 0.5 -0.5 0.1\nv 0 0.5 0.1\nf 1 2 3\n");
        ASSERT_TRUE(mHarness->editor().importModel(path.c_str()));
        outline().select(nullptr, false, false);
        mHarness->frame();
    }

    // Looks up a scene object by name and treats it as a mesh; only names created by importModel
    // are passed.
    MeshSceneObject& mesh(const char* name)
    {
        return static_cast<MeshSceneObject&>(*scene().findObjectByName(name));
    }

    // Receives every file the tests write: models, scenes and material files.
    corvane_test::TempFolder mFolder;
};

TEST_F(MaterialWindowTest, PresetsReadQuietlyAndImportFromTheMenu)
{
    begin();
    for (const char* preset : sPresets) {
        SCOPED_TRACE(preset);
        std::string text;
        // Reads with the palette's byte limit, the same limit imports use, so each preset must fit
        // under it.
        ASSERT_TRUE(vesk::TextFileReader::read((std::string("data/mat/") + preset + ".cvmat").c_str(),
                                               MaterialPalette::sMaxMaterialBytes, text));
        // The first read loads the shaders and textures it names (and logs
        // their opening); a second one reads the text alone.
        const SmartReference<MaterialResource> first = MaterialResource::create("preset", text.c_str());
        // Records only log lines from here on, which excludes the first create's loading messages.
        corvane_test::LogRecorder log;
        const SmartReference<MaterialResource> second = MaterialResource::create("again", text.c_str());
        // On failure the first logged line is streamed, to show what the second read still loaded.
        EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front());
        // Both resources are removed so the presets imported from the menu below do not collide
        // with them.
        Resource::remove(first.get());
        Resource::remove(second.get());
    }
    vesk::ListBox& menu = *window().getFileMenu();
    std::vector<std::string> items;
    for (int i = 0; i < menu.getMenu()->getItemCount(); ++i)
        items.push_back(menu.getMenu()->getItem(i)->text);
    // Two actions, a separator with empty text, then the presets. Sorting only from index 3 keeps
    // the fixed items in place while ignoring the order the presets are listed in.
    std::vector<std::string> expected = {"Import...", "Export...", ""};
    expected.insert(expected.end(), std::begin(sPresets), std::end(sPresets));
    std::sort(items.begin() + 3, items.end());
    EXPECT_EQ(items, expected);
    // Selecting a preset item imports that preset as a material named after it.
    for (int i = 3; i < menu.getMenu()->getItemCount(); ++i)
        EXPECT_TRUE(menu.selectItem(i));
    for (const char* preset : sPresets)
        EXPECT_NE(Resource::get(preset, MaterialResource::sType), nullptr) << preset;
    // Six entries: Default plus the five presets.
    EXPECT_EQ(palette().getEntries().size(), 6u);
    // The menu acts on a pick and then shows no selected item.
    EXPECT_EQ(menu.getSelectedItem(), -1);
}

TEST_F(MaterialWindowTest, NewDuplicateAndImportNameTheFirstFreeKey)
{
    begin();
    // Each new material takes the lowest free NewMatNN number.
    MaterialWindow::onNewMaterial(nullptr, &window());
    MaterialWindow::onNewMaterial(nullptr, &window());
    EXPECT_EQ(names(), (std::vector<std::string>{"Default", "NewMat01", "NewMat02"}));
    select("NewMat01");
    palette().deleteSelected();
    // With NewMat01 deleted the number is free again, so it is reused. The entry goes to the end
    // of the list, after NewMat02.
    MaterialWindow::onNewMaterial(nullptr, &window());
    EXPECT_EQ(names(), (std::vector<std::string>{"Default", "NewMat02", "NewMat01"}));

    add("Steel");
    select("Steel");
    // Duplicates append " (1)", " (2)" and so on to the source name, and copy its text exactly.
    MaterialWindow::onDuplicateMaterial(nullptr, &window());
    MaterialWindow::onDuplicateMaterial(nullptr, &window());
    EXPECT_NE(Resource::get("Steel (1)"), nullptr);
    EXPECT_NE(Resource::get("Steel (2)"), nullptr);
    EXPECT_EQ(static_cast<MaterialResource*>(Resource::get("Steel (2)"))->toString(),
              static_cast<MaterialResource*>(Resource::get("Steel"))->toString());

    // An imported name is the file name up to its first dot. Clashes are numbered from 2 without a
    // space: brass, brass2, brass3. "a.b.cvmat" gives "a".
    const struct {
        const char* file;
        const char* name;
    } imports[] = {{"brass.cvmat", "brass"}, {"brass.cvmat", "brass2"}, {"brass.cvmat", "brass3"}, {"a.b.cvmat", "a"}};
    for (const auto& entry : imports) {
        const std::string path = mFolder.file(entry.file);
        corvane_test::writeWholeFile(path, MaterialResource::sDefaultText);
        EXPECT_TRUE(palette().importMaterial(path.c_str()));
        EXPECT_EQ(names().back(), entry.name);
    }
}

TEST_F(MaterialWindowTest, DuplicatesOfANameLongerThanAnyBufferAreNumberedInFull)
{
    begin();
    // A 300-character name; the suffixes must be appended to the whole name, not to a cut-down
    // copy.
    const std::string name(300, 'L');
    add(name.c_str());
    select(name.c_str());
    for (int i = 0; i < 3; ++i)
        MaterialWindow::onDuplicateMaterial(nullptr, &window());
    std::vector<std::string> expected = {"Default", name};
    for (const char* number : {" (1)", " (2)", " (3)"})
        expected.push_back(name + number);
    EXPECT_EQ(names(), expected);
}

TEST_F(MaterialWindowTest, TheLayoutKeepsAtLeastOneColumn)
{
    begin();
    // Together with Default these make seven entries.
    for (const char* name : {"m1", "m2", "m3", "m4", "m5", "m6"})
        add(name);
    const struct {
        float width;
        uint32_t columns;
        float height;
    } cases[] = {{300.0f, 3, 322.0f}, {60.0f, 1, 746.0f}, {0.0f, 1, 746.0f}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.width);
        palette().setBounds(vesk::GUIRect(0.0f, 0.0f, test.width, 400.0f));
        EXPECT_EQ(palette().getColumns(), test.columns);
        float width = 0.0f, height = 0.0f;
        bool stretchWidth = false, stretchHeight = false;
        palette().getDesiredSize(width, height, stretchWidth, stretchHeight);
        EXPECT_EQ(height, test.height);
        // The palette asks to stretch both ways whatever width it is given.
        EXPECT_TRUE(stretchWidth && stretchHeight);
    }
    // The first row at the top, left to right.
    palette().setBounds(vesk::GUIRect(0.0f, 0.0f, 300.0f, 322.0f));
    const auto& entries = palette().getEntries();
    EXPECT_EQ(entries[0]->mX, 4.0f);
    EXPECT_EQ(entries[0]->mY, 216.0f);
    EXPECT_EQ(entries[5]->mX, 184.0f);
    EXPECT_EQ(entries[6]->mY, 4.0f);
}

TEST_F(MaterialWindowTest, DeletingSelectsANeighbourAndGivesMeshesDefault)
{
    begin();
    importModel();
    const struct {
        const char* deleted;
        const char* selected;
    } cases[] = {{"a", "b"}, {"c", "b"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.deleted);
        for (const char* name : {"a", "b", "c"})
            add(name);
        // Clearing the list and removing Default before the rebuild leaves exactly a, b and c, so
        // the neighbour is unambiguous.
        palette().clearList();
        Resource::remove(Resource::get("Default"));
        palette().rebuildList(true);
        ASSERT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
        const SmartReference<MaterialResource> deleted =
            static_cast<MaterialResource*>(Resource::get(test.deleted));
        // The mesh holds the material about to be deleted, so the delete must find it a
        // replacement.
        mesh("Body").setMaterial(deleted);
        select(test.deleted);
        palette().deleteSelected();
        EXPECT_EQ(selectedName(), test.selected);
        EXPECT_EQ(Resource::get(test.deleted), nullptr);
        // Default exists again after the delete, since it is the material the mesh was given.
        EXPECT_EQ(mesh("Body").getMaterial().get(), Resource::get("Default"));
        EXPECT_NE(mesh("Body").getMaterial(), nullptr);
        // Whatever is left of a, b and c is removed so the next case starts from the same three.
        for (const char* name : {"a", "b", "c"})
            if (Resource* left = Resource::get(name))
                Resource::remove(left);
        palette().clearList();
    }
}

TEST_F(MaterialWindowTest, ASecondPressOnTheNameStripRenames)
{
    EditorHarness& harness = begin();
    add("Copper");
    add("Tin");
    harness.frame();
    // The first press on the strip only selects; the rename box stays hidden.
    click(stripPoint("Copper"));
    EXPECT_EQ(selectedName(), "Copper");
    EXPECT_TRUE(palette().getRenameBox()->getHidden());
    const struct {
        const char* typed;
        const char* key;
    } cases[] = {{"Tin", "Copper"}, {"", "Copper"}, {"Bronze", "Bronze"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed);
        // Time passes between the presses so the next press on the already selected strip opens
        // the rename box.
        harness.passTime(0.5, 1);
        click(stripPoint(selectedName().c_str()));
        ASSERT_FALSE(palette().getRenameBox()->getHidden());
        // The whole name is selected: Backspace empties the box.
        harness.driver().tap(SDLK_BACKSPACE);
        harness.frame();
        // An empty box takes no Return: it commits when the focus leaves.
        if (*test.typed)
            harness.driver().typeTextAndReturn(test.typed);
        else
            vesk::GUI::setFocus(nullptr);
        harness.frame();
        EXPECT_TRUE(palette().getRenameBox()->getHidden());
        EXPECT_EQ(selectedName(), test.key);
        EXPECT_NE(Resource::get(test.key, MaterialResource::sType), nullptr);
        EXPECT_NE(Resource::get("Tin", MaterialResource::sType), nullptr);
    }
    // After the rename to Bronze, no resource is left under the old key.
    EXPECT_EQ(Resource::get("Copper"), nullptr);

    importModel();
    mesh("Body").setMaterial(static_cast<MaterialResource*>(Resource::get("Bronze")));
    const std::string path = mFolder.file("renamed.cvscene");
    ASSERT_TRUE(harness.editor().writeScene(path.c_str()));
    // The scene is saved and reloaded to check that the mesh's material reference follows the new
    // key.
    ASSERT_TRUE(harness.editor().loadScene(path.c_str()));
    EXPECT_EQ(mesh("Body").getMaterial().get(), Resource::get("Bronze", MaterialResource::sType));
    EXPECT_NE(mesh("Body").getMaterial(), nullptr);
}

TEST_F(MaterialWindowTest, LongNamesAreShortenedWithDots)
{
    // The frames let the palette's font be set up before it is measured.
    begin().frames(5);
    const vesk::Font& font = palette().getFont();
    const std::string longName(80, 'W');
    // Eighty wide glyphs are far wider than sNameWidth. The result must fit under that width, end
    // in "..." and keep at least one character of the name.
    const std::string shown = MaterialPalette::shortenName(font, longName.c_str());
    EXPECT_LT(font.getStringWidth(shown.c_str(), vesk::Font::sNoLimit), MaterialPalette::sNameWidth);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(MaterialPalette::shortenName(font, "Steel"), "Steel");
}

TEST_F(MaterialWindowTest, ExportThenImportGivesTheTextBack)
{
    begin();
    add("Gold", unlitText("1 0.8 0.2"));
    const SmartReference<MaterialResource> gold = static_cast<MaterialResource*>(Resource::get("Gold"));
    // Neither export nor import may leave the project directory changed.
    const std::string folder = vesk::FileSystem::getProjectDirectory();
    const std::string path = mFolder.file("gold.cvmat");
    ASSERT_TRUE(MaterialPalette::exportMaterial(gold, path.c_str()));
    // The file holds exactly the material's serialized text.
    EXPECT_EQ(corvane_test::readWholeFile(path), gold->toString());
    EXPECT_EQ(vesk::FileSystem::getProjectDirectory(), folder);
    ASSERT_TRUE(palette().importMaterial(path.c_str()));
    // The import is keyed "gold" from the file name, separate from "Gold", yet its text equals the
    // original.
    EXPECT_EQ(static_cast<MaterialResource*>(Resource::get("gold"))->toString(), gold->toString());
    EXPECT_EQ(vesk::FileSystem::getProjectDirectory(), folder);

    corvane_test::LogRecorder log;
    // A path inside a folder that does not exist, so writing fails.
    const std::string missing = mFolder.file("missing/gold.cvmat");
    EXPECT_FALSE(MaterialPalette::exportMaterial(gold, missing.c_str()));
    EXPECT_TRUE(log.contains("cannot write material file to " + missing));
    EXPECT_FALSE(vesk::FileQuery::exists(missing.c_str()));
    // Material > Export says so too.
    select("Gold");
    // The programs recorder answers a zenity call with exit code 0 and the missing path as output,
    // so Material > Export tries to write there. The message box is answered in advance.
    mHarness->programs().addRecorder("zenity", 0, missing + "\n");
    mHarness->answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    MaterialWindow::onExportMaterial(nullptr, &window());
    // Exactly one box is shown, with the path and the system's error text in its message.
    EXPECT_EQ(mHarness->boxes(), std::vector<std::string>{corvane_test::recordedBox(
                                     "Material Not Exported", "The material could not be exported to \"" + missing +
                                                                  "\": No such file or directory.")});

    // A file far beyond any material text is refused before it is read.
    const std::string large = mFolder.file("large.cvmat");
    corvane_test::writeWholeFile(large, "");
    // Extends an empty file to one byte over the limit, so only its size, not its content, causes
    // the refusal.
    ASSERT_EQ(truncate(large.c_str(), MaterialPalette::sMaxMaterialBytes + 1), 0);
    const size_t count = palette().getEntries().size();
    EXPECT_FALSE(palette().importMaterial(large.c_str()));
    EXPECT_TRUE(log.contains("cannot open material file " + large));
    // A refused import adds no entry.
    EXPECT_EQ(palette().getEntries().size(), count);
    EXPECT_EQ(vesk::FileSystem::getProjectDirectory(), folder);
}

TEST_F(MaterialWindowTest, SwatchesRenderOnlyWhenTheirTextChanges)
{
    EditorHarness& harness = begin();
    add("a");
    add("b");
    // The count of swatch renders so far; each later check is relative to it.
    const uint64_t made = palette().getRenderCount();
    MaterialWindow::onNewMaterial(nullptr, &window());
    // A new material renders its own swatch once, and selecting and idle frames render nothing
    // more.
    EXPECT_EQ(palette().getRenderCount(), made + 1);
    select("a");
    harness.frames(10);
    EXPECT_EQ(palette().getRenderCount(), made + 1);

    MaterialResource& a = static_cast<MaterialResource&>(*Resource::get("a"));
    MaterialResource& b = static_cast<MaterialResource&>(*Resource::get("b"));
    // Texts changed elsewhere, the panel let go of first.
    vesk::PropertiesWindow& properties = *palette().getPropertiesWindow();
    // The picker is hidden and the properties cleared so the panel no longer holds the material
    // while its text is replaced directly.
    vesk::ColorPicker::pickerHide();
    properties.clearProperties(true);
    // b is unselected and its change goes unnoticed for now, so no render follows.
    ASSERT_TRUE(b.fromString(unlitText("0 1 0").c_str()));
    harness.frames(10);
    EXPECT_EQ(palette().getRenderCount(), made + 1);
    ASSERT_TRUE(a.fromString(unlitText("1 0 0").c_str()));
    // editSelected brings a's new text into the panel, and its swatch renders once.
    palette().editSelected();
    harness.frames(8);
    EXPECT_EQ(palette().getRenderCount(), made + 2);

    // b follows its text once selected.
    select("b");
    harness.frames(8);
    EXPECT_EQ(palette().getRenderCount(), made + 3);
    select("a");

    // An undo that touches no material renders nothing, and keeps the
    // selection by name.
    vesk::Editor& editor = harness.editor();
    // A baseline snapshot is taken, then a scene object's name changes and a second snapshot is
    // taken. Undoing that change touches no material.
    editor.mHistory->pushIfModified();
    scene().mRoot->mChildren.front()->mName = "renamed";
    editor.mHistory->pushIfModified();
    const uint64_t before = palette().getRenderCount();
    editor.historyRevert(-1);
    EXPECT_EQ(palette().getRenderCount(), before);
    EXPECT_EQ(selectedName(), "a");
    // Undo also leaves the palette's order as the user saw it.
    EXPECT_EQ(names(), (std::vector<std::string>{"Default", "a", "b", "NewMat01"}));

    // A load renders every swatch, in key order with nothing selected.
    const std::string path = mFolder.file("four.cvscene");
    ASSERT_TRUE(editor.writeScene(path.c_str()));
    // After a load nothing is selected.
    ASSERT_TRUE(editor.loadScene(path.c_str()));
    EXPECT_EQ(selectedName(), "");
}

// The list keeps the order the user saw, whatever the undo state holds: a
// material edited, renamed, added or deleted since keeps its place, and one
// that comes back takes the place it had.
TEST_F(MaterialWindowTest, UndoAndRedoKeepThePalettesOrder)
{
    EditorHarness& harness = begin();
    vesk::Editor& editor = harness.editor();
    add("Copper");
    add("Brass", unlitText("1 0.8 0.2"));
    add("Alu", unlitText("0.9 0.9 0.9"));
    harness.frame();
    editor.mHistory->pushIfModified();
    using Names = std::vector<std::string>;
    // Default comes first, then materials in the order they were added.
    const Names first = {"Default", "Copper", "Brass", "Alu"};
    ASSERT_EQ(names(), first);

    const struct {
        const char* what;
        std::function<void()> change;
        Names shown;
    } steps[] = {
        {"a text edited",
         [&] {
             vesk::ColorPicker::pickerHide();
             palette().getPropertiesWindow()->clearProperties(true);
             static_cast<MaterialResource&>(*Resource::get("Copper")).fromString(unlitText("0.9 0.5 0.3").c_str());
         },
         first},
        {"a rename",
         [&] {
             // Select, wait, press again to open the rename box, then type the new name.
             click(stripPoint("Brass"));
             harness.passTime(0.5, 1);
             click(stripPoint("Brass"));
             harness.driver().typeTextAndReturn("Zinc");
             harness.frame();
         },
         {"Default", "Copper", "Zinc", "Alu"}},
        {"a new material", [&] { MaterialWindow::onNewMaterial(nullptr, &window()); },
         {"Default", "Copper", "Zinc", "Alu", "NewMat01"}},
        {"a delete",
         [&] {
             select("Copper");
             palette().deleteSelected();
         },
         {"Default", "Zinc", "Alu", "NewMat01"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        harness.frame();
        // The editor takes the snapshot itself after a key or button is let go.
        editor.mHistory->pushIfModified();
        // Each snapshot must leave the list as the step left it.
        ASSERT_EQ(names(), step.shown);
    }
    // Undoing step i must show what step i - 1 showed, or the first list when i is 0.
    for (int i = int(std::size(steps)) - 1; i >= 0; --i) {
        editor.historyRevert(-1);
        EXPECT_EQ(names(), i > 0 ? steps[i - 1].shown : first) << "undo of " << steps[i].what;
    }
    // Redoing steps in order brings back each step's list.
    for (const auto& step : steps) {
        editor.historyRevert(1);
        EXPECT_EQ(names(), step.shown) << "redo of " << step.what;
    }
}

// The boxes show Gloss and Horizon Smoothing rounded to four figures; a click
// into each box and out again types nothing, so the saved scene keeps the
// values the file gave.
TEST_F(MaterialWindowTest, ClickingIntoANumberBoxAndOutKeepsTheSavedValue)
{
    EditorHarness& harness = begin();
    std::string text = MaterialResource::sDefaultText;
    const std::string plain = "@Sub SRMicrosurface = SRMicrosurfaceGlossMap\n@End";
    ASSERT_NE(text.find(plain), std::string::npos);
    // Replaces the bare gloss block with values that have more digits than the boxes show, so any
    // rewrite of them would change the text.
    text.replace(text.find(plain), plain.size(),
                 "@Sub SRMicrosurface = SRMicrosurfaceGlossMap\n    Gloss = 0.00042\n"
                 "    Horizon Smoothing = 0.123456\n@End");
    add("Fine", text);
    const std::string path = mFolder.file("fine.cvscene");
    // Save and reload, so the values in force come from file text.
    ASSERT_TRUE(harness.editor().writeScene(path.c_str()));
    ASSERT_TRUE(harness.editor().loadScene(path.c_str()));
    harness.frame();
    click(swatchPoint("Fine"));
    ASSERT_EQ(selectedName(), "Fine");
    harness.frames(2);
    const vesk::Control& viewport = *harness.editor().mViewport;
    // The centre of the viewport, a point outside the panel where a click moves the focus away.
    const std::array<int, 2> away = {int(viewport.getBounds().getCenterX()), int(viewport.getBounds().getCenterY())};
    // For each box: click in and out, click in and press Tab, click in and press Return. No path
    // may type a rounded value back.
    for (const char* field : {"Gloss", "Horizon Smoothing"}) {
        SCOPED_TRACE(field);
        const std::array<int, 2> box = boxPoint(field);
        click(box);
        ASSERT_NE(dynamic_cast<vesk::TextBox*>(vesk::GUI::getFocus().get()), nullptr) << "the box has the focus";
        click(away);
        harness.passTime(0.5, 1);
        click(box);
        harness.driver().tap(SDLK_TAB);
        harness.frame();
        click(box);
        harness.driver().tap(SDLK_RETURN);
        harness.frame();
    }
    ASSERT_TRUE(harness.editor().writeScene(path.c_str()));
    const std::string saved = corvane_test::readWholeFile(path);
    // The saved text still holds the digits the file gave.
    EXPECT_NE(saved.find("Gloss = 0.00042\n"), std::string::npos);
    EXPECT_NE(saved.find("Horizon Smoothing = 0.123456\n"), std::string::npos);
}

TEST_F(MaterialWindowTest, AnUnlitRedSwatchIsRedOnTheClearGrey)
{
    begin();
    add("red", unlitText("1 0 0"));
    const MaterialPalette::MaterialRef& red = *palette().getEntries().back();
    // The bytes are B, G, R, A, so index 2 is red. The centre at (43, 43) must be strongly red
    // with little green or blue.
    const std::array<uint8_t, 4> centre = swatchTexel(red, 43, 43);
    EXPECT_GT(centre[2], 200);
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[0], 40);
    // The corners at 1 and 84 lie outside the sphere and show the clear colour: an even grey with
    // red near 100.
    for (const auto& point : {std::array<int, 2>{1, 1}, {84, 1}, {1, 84}, {84, 84}}) {
        const std::array<uint8_t, 4> corner = swatchTexel(red, point[0], point[1]);
        EXPECT_NEAR(corner[0], corner[2], 2);
        EXPECT_NEAR(corner[1], corner[2], 2);
        // The clear grey, 0.12 in linear light.
        EXPECT_NEAR(corner[2], 100, 8);
    }
}

TEST_F(MaterialWindowTest, ASwatchMadeWhileTheDeviceHasNoRoomShowsItsMaterialOnceItHas)
{
    EditorHarness& harness = begin();
    MaterialResource::create("red", unlitText("1 0 0").c_str());
    {
        // While noRoom exists the device has no room, so the swatch cannot be made then.
        const corvane_test::NoDeviceRoom noRoom;
        palette().rebuildList(true);
    }
    // After two preview intervals the palette has retried, and the swatch shows red.
    harness.passTime(2 * MaterialPalette::sPreviewInterval, 2);
    const std::array<uint8_t, 4> centre = swatchTexel(*palette().getEntries().back(), 43, 43);
    EXPECT_GT(centre[2], 200);
    EXPECT_LT(centre[1], 40);
}

TEST_F(MaterialWindowTest, WithoutThePreviewMeshEverySwatchIsTheClearGrey)
{
    begin();
    // The clear grey, taken from a corner of the Default swatch under normal data.
    const std::array<uint8_t, 4> grey = swatchTexel(*palette().getEntries().front(), 1, 1);
    // A data folder whose mesh folder is missing.
    const std::string app = vesk::FileSystem::getAppDirectory();
    ASSERT_EQ(symlink((app + "/data/shader").c_str(), mFolder.file("shader").c_str()), 0);
    corvane_test::TempFolder other;
    ASSERT_EQ(mkdir(other.file("data").c_str(), 0755), 0);
    // The new working folder's data holds shader, sky and gui but no mesh folder, so the preview
    // mesh cannot load.
    for (const char* folder : {"shader", "sky", "gui"})
        ASSERT_EQ(symlink((app + "/data/" + folder).c_str(), other.file(std::string("data/") + folder).c_str()), 0);
    corvane_test::WorkingFolder inside(other.path());
    corvane_test::LogRecorder log;
    vesk::PropertiesWindow properties;
    // Built after the working folder changes, so this palette is the one that fails to load its
    // mesh and logs it.
    const SmartReference<MaterialPalette> bare = new MaterialPalette(&properties);
    EXPECT_TRUE(log.contains("cannot load material preview mesh"));
    MaterialResource::create("red", unlitText("1 0 0").c_str());
    bare->rebuildList(false);
    ASSERT_FALSE(bare->getEntries().empty());
    for (const SmartReference<MaterialPalette::MaterialRef>& entry : bare->getEntries()) {
        // Both the centre and a corner match the grey within 3 in every colour channel: with no
        // mesh, nothing is drawn over the clear colour.
        for (const auto& point : {std::array<int, 2>{43, 43}, {1, 1}})
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(swatchTexel(*entry, point[0], point[1])[channel], grey[channel], 3);
    }
}

TEST_F(MaterialWindowTest, ASwatchDraggedOntoTheOutlinerOrAMeshApplies)
{
    EditorHarness& harness = begin();
    importModel();
    add("Paint", unlitText("0 0 1"));
    harness.frame();
    const MaterialResource* paint = static_cast<MaterialResource*>(Resource::get("Paint"));
    const std::array<int, 2> from = swatchPoint("Paint");
    // The short move to the left starts the drag before the pointer reaches the Lid row, where the
    // release applies Paint to Lid alone.
    harness.driver().stroke(0, {from, {from[0] - 10, from[1]}, harness.rowPoint("Lid")});
    harness.frame();
    EXPECT_EQ(mesh("Lid").getMaterial().get(), paint);
    EXPECT_NE(mesh("Body").getMaterial().get(), paint);

    const std::string group = scene().findObjectByName("Lid")->mParent->mName;
    // Dropping on the group's row gives Paint to the meshes under it, Body included.
    harness.driver().stroke(0, {from, {from[0] - 10, from[1]}, harness.rowPoint(group)});
    harness.frame();
    EXPECT_EQ(mesh("Body").getMaterial().get(), paint);

    // Elsewhere (the palette's own empty space): nothing.
    add("Other");
    harness.frame();
    const MaterialResource* other = static_cast<MaterialResource*>(Resource::get("Other"));
    const std::array<int, 2> otherFrom = swatchPoint("Other");
    // This stroke ends 60 units above the swatch, in the palette itself, so no mesh takes Other.
    harness.driver().stroke(0, {otherFrom, {otherFrom[0], otherFrom[1] - 10}, {otherFrom[0], otherFrom[1] - 60}});
    harness.frame();
    EXPECT_NE(mesh("Body").getMaterial().get(), other);
    EXPECT_NE(mesh("Lid").getMaterial().get(), other);

    // Onto the mesh in the viewport.
    vesk::Viewport& viewport = *harness.editor().mViewport;
    int hitX = -1, hitY = -1;
    // Scans the viewport in steps of 10 for a point over either mesh. The loops stop at the first
    // hit, whose object is then taken as the target.
    for (int y = 100; y < 700 && hitX < 0; y += 10)
        for (int x = 320; x < 960 && hitX < 0; x += 10)
            if (viewport.getObjectUnder(float(x), float(y)).get() == &mesh("Lid") ||
                viewport.getObjectUnder(float(x), float(y)).get() == &mesh("Body")) {
                hitX = x;
                hitY = y;
            }
    ASSERT_GE(hitX, 0);
    MeshSceneObject* hit = static_cast<MeshSceneObject*>(viewport.getObjectUnder(float(hitX), float(hitY)).get());
    harness.driver().stroke(0, {otherFrom, {otherFrom[0] - 10, otherFrom[1]}, {hitX, hitY}});
    harness.frame();
    EXPECT_EQ(hit->getMaterial().get(), other);
}

TEST_F(MaterialWindowTest, RowsScrolledOutOfTheOutlinerTakeNoDropOrHover)
{
    EditorHarness& harness = begin();
    // Enough lights that the model's rows lie below the outliner's box.
    for (int i = 0; i < 12; ++i)
        scene().addObject(new vesk::LightSceneObject(&scene()));
    importModel();
    add("Paint", unlitText("1 0 0"));
    harness.frame();
    const MaterialResource* paint = static_cast<MaterialResource*>(Resource::get("Paint"));
    vesk::ScrollBox& box = static_cast<vesk::ScrollBox&>(*outline().getParent());
    box.scrollEnd();
    harness.frame();
    const std::array<int, 2> shown = harness.rowPoint("Body");
    float rowX = float(shown[0]);
    float rowY = float(shown[1]);
    // The row's point is kept in outline space, so after scrolling it can be mapped back to where
    // the row now lies in the window.
    outline().makeLocalSpace(rowX, rowY);
    box.scroll(outline().getBounds().getHeight());
    harness.frame();
    outline().makeWorldSpace(rowX, rowY);
    float boxBottom = 0.0f;
    float boxLeft = 0.0f;
    box.makeWorldSpace(boxLeft, boxBottom);
    // The row must now lie outside the outliner's box, over the properties panel.
    ASSERT_LT(rowY, boxBottom - 10.0f) << "the row lies under the outliner's box, over the properties";
    const std::array<int, 2> hidden = {static_cast<int>(rowX), static_cast<int>(rowY)};

    const std::array<int, 2> from = swatchPoint("Paint");
    corvane_test::GUIFrameDriver& driver = harness.driver();
    // The drag is driven step by step so the hover over the hidden row happens in its own frame.
    driver.moveTo(from[0], from[1]);
    harness.frame();
    driver.press(0, from[0], from[1]);
    harness.frame();
    driver.moveTo(from[0] - 10, from[1]);
    harness.frame();
    driver.moveTo(hidden[0], hidden[1]);
    harness.frame();
    // Hovering over a hidden row during the drag selects nothing.
    EXPECT_TRUE(outline().getSelection().empty()) << "the hover selects no hidden row";
    driver.release(0, hidden[0], hidden[1]);
    harness.frame();
    EXPECT_NE(mesh("Body").getMaterial().get(), paint);
    EXPECT_NE(mesh("Lid").getMaterial().get(), paint);
}

TEST_F(MaterialWindowTest, ApplyGivesTheSelectionTheMaterial)
{
    EditorHarness& harness = begin();
    importModel();
    add("Paint");
    select("Paint");
    // With nothing selected nothing changes.
    const MaterialResource* before[] = {mesh("Body").getMaterial().get(), mesh("Lid").getMaterial().get()};
    MaterialWindow::onApplyMaterial(nullptr, &window());
    EXPECT_EQ(mesh("Body").getMaterial().get(), before[0]);
    EXPECT_EQ(mesh("Lid").getMaterial().get(), before[1]);
    const MaterialResource* paint = static_cast<MaterialResource*>(Resource::get("Paint"));
    outline().select(&mesh("Body"), false, false);
    // Only the selected mesh takes the material.
    MaterialWindow::onApplyMaterial(nullptr, &window());
    EXPECT_EQ(mesh("Body").getMaterial().get(), paint);
    EXPECT_NE(mesh("Lid").getMaterial().get(), paint);
    harness.frame();
}

TEST_F(MaterialWindowTest, DroppedMaterialFilesImportAndOthersPassOn)
{
    EditorHarness& harness = begin();
    harness.frame();
    const std::string material = mFolder.file("dropped.cvmat");
    corvane_test::writeWholeFile(material, MaterialResource::sDefaultText);
    const std::array<int, 2> point = swatchPoint("Default");
    // A .cvmat file dropped on the palette imports under its file-name key and goes to the end of
    // the list.
    harness.driver().drop(material.c_str(), point[0], point[1]);
    harness.frame();
    EXPECT_NE(Resource::get("dropped", MaterialResource::sType), nullptr);
    EXPECT_EQ(names().back(), "dropped");
    // A file that is not a material is refused, so dropFile returns false.
    EXPECT_FALSE(palette().dropFile(mFolder.file("picture.png").c_str(), 0.0f, 0.0f));
}

TEST_F(MaterialWindowTest, APictureShowsThePresetsAndTheSelectedMaterial)
{
    EditorHarness& harness = begin();
    vesk::ListBox& menu = *window().getFileMenu();
    // Items from index 3 are the presets; each selection imports one.
    for (int i = 3; i < menu.getMenu()->getItemCount(); ++i)
        menu.selectItem(i);
    select("plastic");
    harness.frames(3);
    const SmartReference<vesk::Image> picture = harness.readBack();
    ASSERT_TRUE(picture);
    // Kept beside the test logs, to be looked at.
    const std::string folder = std::string(CORVANE_BINARY_DIR) + "/Testing";
    // The results are not checked, since the folders may already exist.
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/Temporary").c_str(), 0755);
    const std::string path = folder + "/Temporary/material-window.png";
    EXPECT_TRUE(vesk::ImageLoader::writeFile(picture, path.c_str()));
    // The plastic swatch's sphere is reddish at its centre.
    const std::array<int, 2> centre = swatchPoint("plastic");
    // The window pixel at the plastic swatch's centre must have its channel 2 well above channel
    // 1.
    const std::array<uint8_t, 4> shown = harness.pixel(centre[0], centre[1]);
    EXPECT_GT(shown[2], shown[1] + 30);
}

} // namespace
