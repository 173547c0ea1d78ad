/*
 * Checks the extra subroutine that attaches a substance archive to a material and turns the
 * archive's graph inputs into fields. The fixture points the project directory at a temporary
 * folder holding the archive and a wall.tga image, and restores it afterwards. Texts are parsed
 * into MaterialResource objects. The tests cover how file and input fields read and write values,
 * how they survive a print and reparse, and which texture fields renders fill. With
 * FakeSubstanceBackend::Scope active, renders are counted and return the results set by
 * giveResults. Without it, a missing engine is logged once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "corvane/material/subroutines/MatFieldSubstanceInput.h"
#include "corvane/material/subroutines/MatFieldSubstanceRef.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/subroutines/SRExtraSubstance.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/services/FileSystem.h"
#include "support/FakeSubstanceBackend.h"
#include "support/GLTest.h"
#include "support/LogRecorder.h"
#include "support/SubstanceArchives.h"
#include "support/TempFolder.h"

using corvane_test::FakeSubstanceBackend;
using vesk::MaterialResource;
using vesk::MatField;
using vesk::SmartReference;
using vesk::SRExtraSubstance;
using vesk::StringParse;
using vesk::TextureResource;

namespace {

// A gloss-map microsurface, an albedo with a map the user set (wall.tga), and a merge block. This
// gives the archive one empty and one filled texture field to test filling against.
const char sGlossAndAlbedo[] = "@Sub SRMicrosurface = SRMicrosurfaceGlossMap\n@End\n"
                               "@Sub SRAlbedo = SRAlbedoMap\n    Albedo Map = wall.tga\n@End\n"
                               "@Sub SRMerge = SRMerge\n@End\n";

// The archive file name holds a space, so it is quoted. Each input line carries eight numbers,
// even when the input uses fewer.
const char sSubstanceBlock[] = "@Sub SRExtra = SRExtraSubstance\n"
                               "    SubstanceFile = \"two graphs.sbsar\"\n"
                               "    wear_level = 0.75 0 0 0 0 0 0 0\n"
                               "    tint = 0.1 0.2 0.3 0 0 0 0 0\n"
                               "@End\n";

// Returns a field's value in the same text form that a material text would hold.
std::string fieldText(const MatField& field)
{
    StringParse out;
    field.writeValue(out);
    return out.str();
}

// Returns false when the field rejects the text. The failing-input tests rely on this together
// with the printed value staying unchanged.
bool readInto(MatField& field, const char* text)
{
    StringParse in(text);
    return field.readValue(in);
}

// The cast assumes the material's extra slot holds an SRExtraSubstance. It returns a mutable
// reference even though the material is const.
SRExtraSubstance& extraOf(const MaterialResource& material)
{
    return static_cast<SRExtraSubstance&>(*material.getSubroutine(vesk::SLOT_EXTRA));
}

// Lists the names in field-index order, so comparisons also check the order.
std::vector<std::string> fieldNames(const vesk::MaterialSubroutine& subroutine)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < subroutine.getFieldCount(); ++i)
        names.push_back(subroutine.getField(i)->mName);
    return names;
}

std::string fieldValue(const MaterialResource& material, int slot, const char* name)
{
    return fieldText(*material.getSubroutine(slot)->getField(name));
}

// Casts without checking, so the named field must be a texture field.
const vesk::MatFieldTexture& textureField(const MaterialResource& material, int slot, const char* name)
{
    return static_cast<const vesk::MatFieldTexture&>(*material.getSubroutine(slot)->getField(name));
}

// Relative paths in material texts are resolved against the project directory. That is why SetUp
// points it at the temporary folder before writing files into it.
class SRExtraSubstanceGL : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The previous directory is saved so TearDown can restore it for later tests.
        mOldProject = vesk::FileSystem::getProjectDirectory();
        vesk::FileSystem::setProjectDirectory(mFolder.path().c_str());
        // The archive uses the shared two-graph description. Its name contains a space, matching
        // sSubstanceBlock.
        ASSERT_TRUE(corvane_test::writeSubstanceArchive(mFolder.file("two graphs.sbsar"),
                                                        corvane_test::sTwoGraphDescription));
        const SmartReference<vesk::Image> image = vesk::Image::create(vesk::ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8));
        // A 2 × 2 image with every byte set to 90 gives the albedo field a real user texture to
        // keep.
        std::fill(image->planes[0].data, image->planes[0].data + image->planes[0].size, uint8_t(90));
        ASSERT_TRUE(vesk::ImageLoader::writeFile(image, mFolder.file("wall.tga").c_str()));
    }

    void TearDown() override
    {
        vesk::FileSystem::setProjectDirectory(mOldProject.c_str());
        // The project directory is restored and the resource cache cleaned before the GL teardown
        // runs.
        vesk::Resource::cleanCache(0, INT_MAX);
        GLTest::TearDown();
    }

    // Results for the fixture's albedo and roughness outputs.
    static void giveResults()
    {
        // Results are keyed by output identifier. A 2 × 2 output takes 12 bytes at three bytes per
        // pixel, or 4 bytes at one byte per pixel.
        auto& results = FakeSubstanceBackend::record().results;
        results["albedo2"] = FakeSubstanceBackend::result(2, 2, 0x08, 0, std::vector<uint8_t>(12, 40));
        results["rough"] = FakeSubstanceBackend::result(2, 2, 0x0c, 0, std::vector<uint8_t>(4, 60));
    }

    // The temporary folder is a member, so it stays alive for the whole test.
    corvane_test::TempFolder mFolder;
    std::string mOldProject;
};

} // namespace

TEST_F(SRExtraSubstanceGL, ATextAttachesTheArchiveAndItsInputLinesSetTheInputs)
{
    MaterialResource material;
    ASSERT_TRUE(material.fromString((std::string(sGlossAndAlbedo) + sSubstanceBlock).c_str()));
    SRExtraSubstance& extra = extraOf(material);
    ASSERT_TRUE(extra.getSubstance());
    // Attaching puts the file field first, then the built-in $outputsize and $randomseed, then the
    // graph's inputs in the archive's order.
    EXPECT_EQ(fieldNames(extra),
              (std::vector<std::string>{"SubstanceFile", "$outputsize", "$randomseed", "wear_level", "tint"}));
    const auto& wear = static_cast<const vesk::MatFieldSubstanceInput&>(*extra.getField("wear_level"));
    EXPECT_FLOAT_EQ(wear.getInput().getFloats()[0], 0.75f);
    // The label of an input can differ from its identifier: wear_level shows as "wear level" and
    // $randomseed as "Random Seed".
    EXPECT_EQ(wear.getLabel(), "wear level");
    EXPECT_EQ(static_cast<const vesk::MatFieldSubstanceInput&>(*extra.getField("$randomseed")).getLabel(),
              "Random Seed");
    // An input absent from the text keeps the archive's default, written as eight numbers with the
    // integer part 10 9.
    EXPECT_EQ(fieldText(*extra.getField("$outputsize")), "0 0 0 0 10 9 0 0");
    EXPECT_EQ(fieldText(*extra.getField("tint")), "0.1 0.2 0.3 0 0 0 0 0");

    // The quoted path and the eight-number lines read back to the same text.
    const std::string printed = material.toString();
    // The path is written quoted because of its space, and reparsing the printed text must
    // reproduce it exactly.
    EXPECT_NE(printed.find("    SubstanceFile = \"two graphs.sbsar\"\n"), std::string::npos) << printed;
    MaterialResource again;
    ASSERT_TRUE(again.fromString(printed.c_str()));
    EXPECT_EQ(again.toString(), printed);
    // Parsing the same text twice gives two archive objects, not one shared archive.
    EXPECT_NE(extraOf(again).getSubstance().get(), extra.getSubstance().get()) << "each text opens its own";
}

TEST_F(SRExtraSubstanceGL, TheFileFieldReadsQuotedAndBareTokensAndNil)
{
    MaterialResource material;
    ASSERT_TRUE(material.fromString("@Sub SRExtra = SRExtraSubstance\n@End\n"));
    SRExtraSubstance& extra = extraOf(material);
    MatField& file = *extra.getField("SubstanceFile");
    // The file field has its own type code, distinct from the "DSUB" code of input fields.
    EXPECT_EQ(file.getType(), vesk::fourCC("FSBP"));
    EXPECT_EQ(fieldText(file), "nil");
    // Whitespace alone is rejected, and the field stays "nil".
    EXPECT_FALSE(readInto(file, "   "));

    ASSERT_TRUE(readInto(file, " \"two graphs.sbsar\" "));
    EXPECT_EQ(static_cast<vesk::MatFieldSubstanceRef&>(file).getPath(), mFolder.file("two graphs.sbsar"));
    const SmartReference<vesk::SubstanceResource> attached = extra.getSubstance();
    ASSERT_TRUE(attached);
    // A successful attach adds the archive's four input fields to the one file field.
    EXPECT_EQ(extra.getFieldCount(), 5u);

    // "nil" forgets the path but keeps the archive and its inputs.
    ASSERT_TRUE(readInto(file, "nil"));
    // After "nil" only the path is forgotten. The same archive and all five fields stay.
    EXPECT_EQ(fieldText(file), "nil");
    EXPECT_EQ(extra.getSubstance().get(), attached.get());
    EXPECT_EQ(extra.getFieldCount(), 5u);

    // An older text's bare token: a file that is not there detaches.
    ASSERT_TRUE(corvane_test::writeSubstanceArchive(mFolder.file("plain.sbsar"), corvane_test::sTwoGraphDescription));
    // A bare token without quotes is still accepted and written back without quotes.
    ASSERT_TRUE(readInto(file, "plain.sbsar"));
    EXPECT_EQ(fieldText(file), "plain.sbsar");
    EXPECT_TRUE(extra.getSubstance());
    corvane_test::LogRecorder log;
    ASSERT_TRUE(readInto(file, "two graphs.sbsar"));
    // A bare token stops at whitespace, so "two graphs.sbsar" reads as the path "two". Opening
    // that file fails and is logged, the archive detaches, and the field count drops back to 1.
    EXPECT_TRUE(log.contains("cannot open substance archive " + mFolder.file("two")));
    EXPECT_FALSE(extra.getSubstance());
    EXPECT_EQ(extra.getFieldCount(), 1u);
    EXPECT_EQ(fieldText(file), "two") << "the path stays and is written";

    // Paths a bare token would not read back are quoted.
    const std::pair<const char*, const char*> quoted[] = {{"\"nil\"", "\"nil\""}, {"\"a\tb\"", "\"a\tb\""}};
    // A path spelled "nil" or holding a tab is written quoted, because as a bare token it would
    // not read back as the same path.
    for (const auto& [text, written] : quoted) {
        ASSERT_TRUE(readInto(file, text));
        EXPECT_EQ(fieldText(file), written);
    }
}

TEST_F(SRExtraSubstanceGL, InputLinesHoldEightNumbers)
{
    MaterialResource material;
    ASSERT_TRUE(material.fromString(sSubstanceBlock));
    MatField& size = *extraOf(material).getField("$outputsize");
    // The reference is taken before the reads below, so the same input object is watched through
    // each change.
    const auto& input = static_cast<vesk::MatFieldSubstanceInput&>(size).getInput();
    EXPECT_EQ(size.getType(), vesk::fourCC("DSUB"));
    // The eight numbers are four floats followed by four integers. The integer part supplies the
    // input's values: 11 and 12.
    ASSERT_TRUE(readInto(size, "1.5 2 3 4 11 12 13 14"));
    EXPECT_EQ(fieldText(size), "1.5 2 3 4 11 12 13 14");
    EXPECT_EQ(input.getInts()[0], 11);
    EXPECT_EQ(input.getInts()[1], 12);
    // The output size takes only two integer components, so 13 and 14 stay in the text but not in
    // the input, which reads 0 there.
    EXPECT_EQ(input.getInts()[2], 0) << "the input takes only the components of its type";
    // Seven numbers, a non-numeric token, a fraction in an integer slot and a nan are each
    // rejected. Each rejection leaves the last accepted text in place.
    for (const char* bad : {"1 2 3 4 5 6 7", "1 2 3 4 5 6 7 x", "1 2 3 4 5.5 6 7 8", "nan 0 0 0 0 0 0 0"}) {
        EXPECT_FALSE(readInto(size, bad)) << bad;
        EXPECT_EQ(fieldText(size), "1.5 2 3 4 11 12 13 14") << bad;
    }
}

TEST_F(SRExtraSubstanceGL, InputsOfATypeWithoutValuesAreNeitherReadNorWritten)
{
    // A copy of the description gets an input of type 99 inserted just before tint. Type 99 has no
    // values, so it tests how a value-less input is handled.
    std::string description = corvane_test::sTwoGraphDescription;
    const std::string tint = "    <input identifier=\"tint\"";
    const size_t at = description.find(tint);
    ASSERT_NE(at, std::string::npos);
    description.insert(at, "    <input identifier=\"image_in\" type=\"99\"/>\n");
    ASSERT_TRUE(corvane_test::writeSubstanceArchive(mFolder.file("two graphs.sbsar"), description));
    std::string text = sSubstanceBlock;
    text.insert(text.find("@End"), "    image_in = 1 2 3 4 5 6 7 8\n");
    MaterialResource material;
    corvane_test::LogRecorder log;
    ASSERT_TRUE(material.fromString(text.c_str()));
    // The line that sets image_in must not log a bad-value error, even though the value is not
    // kept.
    EXPECT_FALSE(log.contains("bad value for \"image_in\" in material subroutine block SRExtraSubstance"));
    const SmartReference<MatField> image = extraOf(material).getField("image_in");
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->hasValue());
    // A value-less field still prints eight zeros when asked, but hasValue is false. Because of
    // that, toString leaves it out while still writing tint.
    EXPECT_EQ(fieldText(*image), "0 0 0 0 0 0 0 0");
    const std::string printed = material.toString();
    EXPECT_EQ(printed.find("image_in"), std::string::npos) << printed;
    EXPECT_NE(printed.find("    tint = "), std::string::npos) << printed;
}

TEST_F(SRExtraSubstanceGL, FillsOnlyEmptyTextureFieldsUnlessToldToReplace)
{
    // The scope keeps the fake backend in place until the test returns, so renders produce the
    // results that giveResults sets.
    FakeSubstanceBackend::Scope fake;
    giveResults();
    MaterialResource material;
    ASSERT_TRUE(material.fromString((std::string(sGlossAndAlbedo) + sSubstanceBlock).c_str()));
    SRExtraSubstance& extra = extraOf(material);
    // An albedo map the text already set is not replaced by the archive's texture.
    const SmartReference<TextureResource> userAlbedo = textureField(material, vesk::SLOT_ALBEDO, "Albedo Map").getTexture();
    ASSERT_TRUE(userAlbedo);
    EXPECT_EQ(userAlbedo->getPath(), mFolder.file("wall.tga")) << "the user's texture stays";
    EXPECT_EQ(textureField(material, vesk::SLOT_MICROSURFACE, "Gloss Map").getTexture().get(),
              extra.getSubstance()->getTexture("Gloss Map").get());
    // Filling the empty gloss map runs that field's handler, which sets Gloss to 1. The rendered
    // texture itself is written as "nil", so renders are not saved.
    EXPECT_EQ(fieldValue(material, vesk::SLOT_MICROSURFACE, "Gloss"), "1") << "the gloss map's handler ran";
    EXPECT_EQ(fieldValue(material, vesk::SLOT_MICROSURFACE, "Gloss Map"), "nil") << "renders are not saved";

    // Replacing sets the archive's albedo; the gloss map it already holds
    // is the same texture, so its handler does not run again.
    ASSERT_TRUE(readInto(*material.getSubroutine(vesk::SLOT_MICROSURFACE)->getField("Gloss"), "0.25"));
    // Gloss was set to 0.25 just before, and staying 0.25 shows the gloss map's handler did not
    // run again.
    extra.applyToParentResource(false);
    EXPECT_EQ(textureField(material, vesk::SLOT_ALBEDO, "Albedo Map").getTexture().get(),
              extra.getSubstance()->getTexture("Albedo Map").get());
    EXPECT_EQ(fieldValue(material, vesk::SLOT_MICROSURFACE, "Gloss"), "0.25");

    // A render refills the textures in place: no handler runs.
    material.build(0);
    // After a build, this call leaves Gloss at 0.25, so refilling textures in place runs no
    // handler.
    extra.applyToParentResource(true);
    EXPECT_EQ(fieldValue(material, vesk::SLOT_MICROSURFACE, "Gloss"), "0.25");
}

TEST_F(SRExtraSubstanceGL, ValuesTheTextStatesWinOverTheFillsHandlers)
{
    FakeSubstanceBackend::Scope fake;
    giveResults();
    // A third result fills the metalness map. Its handler would change Metalness if the text's
    // stated value did not win.
    FakeSubstanceBackend::record().results["Metallic"] =
        FakeSubstanceBackend::result(2, 2, 0x0c, 0, std::vector<uint8_t>(4, 250));
    const std::string stated = "@Sub SRMicrosurface = SRMicrosurfaceGlossMap\n    Gloss Map = nil\n    Gloss = 0.5\n"
                               "@End\n@Sub SRReflectivity = SRReflectivityMetalnessMap\n    Metalness = 0.3\n@End\n"
                               "@Sub SRMerge = SRMerge\n@End\n" +
                               std::string(sSubstanceBlock);
    MaterialResource saved;
    ASSERT_TRUE(saved.fromString(stated.c_str()));
    EXPECT_EQ(fieldValue(saved, vesk::SLOT_MICROSURFACE, "Gloss"), "0.5");
    EXPECT_EQ(fieldValue(saved, vesk::SLOT_REFLECTIVITY, "Metalness"), "0.3");
    // Stated values win even though both maps are still filled. This holds for the gloss map
    // stated as "nil" too.
    EXPECT_TRUE(textureField(saved, vesk::SLOT_MICROSURFACE, "Gloss Map").getTexture());
    EXPECT_TRUE(textureField(saved, vesk::SLOT_REFLECTIVITY, "Metalness Map").getTexture());
    MaterialResource reread;
    ASSERT_TRUE(reread.fromString(saved.toString().c_str()));
    EXPECT_EQ(fieldValue(reread, vesk::SLOT_MICROSURFACE, "Gloss"), "0.5");
    EXPECT_EQ(fieldValue(reread, vesk::SLOT_REFLECTIVITY, "Metalness"), "0.3");

    // A text that states no gloss keeps what the handler set.
    MaterialResource factory;
    // This text states no gloss, so the value the handler set (1) is kept.
    ASSERT_TRUE(factory.fromString((std::string(sGlossAndAlbedo) + sSubstanceBlock).c_str()));
    EXPECT_EQ(fieldValue(factory, vesk::SLOT_MICROSURFACE, "Gloss"), "1");
}

TEST_F(SRExtraSubstanceGL, RendersOncePerBuildAndOncePerValueChange)
{
    FakeSubstanceBackend::Scope fake;
    const FakeSubstanceBackend::Record& record = FakeSubstanceBackend::record();
    MaterialResource material;
    ASSERT_TRUE(material.fromString((std::string(sGlossAndAlbedo) + sSubstanceBlock).c_str()));
    EXPECT_EQ(record.runs, 2) << "once when the file is read, once in the build";
    // The backend records the last pushed value per input, so this shows the build used the text's
    // 0.75.
    EXPECT_FLOAT_EQ(record.pushedFloats.at("wear_level"), 0.75f) << "the build renders with the text's values";
    material.build(0);
    EXPECT_EQ(record.runs, 3);

    auto& wear = static_cast<vesk::MatFieldSubstanceInput&>(*extraOf(material).getField("wear_level"));
    wear.mFloats[0] = 0.125f;
    // Changing a value and calling the change handler directly causes exactly one new render, with
    // the new value pushed.
    vesk::MatFieldSubstanceInput::onValueChanged(nullptr, &wear);
    EXPECT_EQ(record.runs, 4);
    EXPECT_FLOAT_EQ(record.pushedFloats.at("wear_level"), 0.125f);

    // Without a depth and normal shader the build renders nothing.
    MaterialResource unmerged;
    ASSERT_TRUE(unmerged.fromString(sSubstanceBlock));
    // This material has no merge block, so only the file read renders: the count goes up by one,
    // not two.
    EXPECT_EQ(record.runs, 5);
}

TEST_F(SRExtraSubstanceGL, ASwitchedSubroutineSharesTheArchive)
{
    MaterialResource material;
    ASSERT_TRUE(material.fromString(sSubstanceBlock));
    SRExtraSubstance& old = extraOf(material);
    vesk::MaterialSubroutine::Init init;
    init.material = &material;
    init.slot = vesk::SLOT_EXTRA;
    // A freshly allocated subroutine has only its file field until copyFields gives it the old
    // one's archive.
    const SmartReference<vesk::MaterialSubroutine> fresh = vesk::MaterialSubroutine::allocByName(init, "SRExtraSubstance");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getFieldCount(), 1u);
    fresh->copyFields(old);
    const SRExtraSubstance& copy = static_cast<const SRExtraSubstance&>(*fresh);
    // The copy shares the very same archive object, and has the same field names, quoted path and
    // input values.
    EXPECT_EQ(copy.getSubstance().get(), old.getSubstance().get());
    EXPECT_EQ(fieldNames(copy), fieldNames(old));
    EXPECT_EQ(fieldText(*copy.getField("SubstanceFile")), "\"two graphs.sbsar\"");
    EXPECT_EQ(fieldText(*copy.getField("wear_level")), "0.75 0 0 0 0 0 0 0") << "the inputs are the same";
}

TEST_F(SRExtraSubstanceGL, WithoutAnEngineTheMaterialKeepsItsLookAndSaysSoOnce)
{
    corvane_test::LogRecorder log;
    MaterialResource material;
    ASSERT_TRUE(material.fromString((std::string(sGlossAndAlbedo) + sSubstanceBlock).c_str()));
    // Four builds and one apply produce only one "not available" line, and the materials still
    // behave as before.
    for (int step = 0; step < 4; ++step)
        material.build(0);
    extraOf(material).applyToParentResource(false);
    const std::string line = "substance engine not available, " + mFolder.file("two graphs.sbsar") + " not rendered";
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), line), 1);
    EXPECT_FALSE(textureField(material, vesk::SLOT_MICROSURFACE, "Gloss Map").getTexture());
    // No render reaches the gloss map, so Gloss keeps 0.7, which no handler has set. The albedo
    // stays on the user's wall.tga.
    EXPECT_EQ(fieldValue(material, vesk::SLOT_MICROSURFACE, "Gloss"), "0.7");
    EXPECT_EQ(textureField(material, vesk::SLOT_ALBEDO, "Albedo Map").getTexture()->getPath(), mFolder.file("wall.tga"));
}
