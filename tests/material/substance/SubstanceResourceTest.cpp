/*
 * Checks loading of substance archives: which files and layouts are refused and with what log
 * line, how outputs map to material channels, how rendered results fill channel textures, and how
 * the shared renderer lives and dies with the archives. The fixture writes a two-graph archive to
 * a temp folder before each test and cleans the resource cache after it. Rendering tests hold a
 * FakeSubstanceBackend scope, whose record keeps results keyed by output identifier and counts
 * runs and renderers created and destroyed. Without that scope no engine is available.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "corvane/material/substance/SubstanceArchiveReader.h"
#include "corvane/material/substance/SubstanceResource.h"
#include "support/FakeSubstanceBackend.h"
#include "support/GLTest.h"
#include "support/LogRecorder.h"
#include "support/RepeatedText.h"
#include "support/SubstanceArchives.h"
#include "support/TempFolder.h"

using corvane_test::ArchiveEntry;
using corvane_test::FakeSubstanceBackend;
using vesk::SmartReference;
using vesk::SubstanceResource;
using vesk::TextureResource;

namespace {

using corvane_test::repeated;

// The smallest description accepted here: one graph with one output.
const char sMinimal[] = "<package><graph><output identifier='a'/></graph></package>";

std::vector<std::string> identifiers(const SubstanceResource& archive)
{
    std::vector<std::string> names;
    for (const vesk::SubstanceInput* input : archive.getInputs())
        names.push_back(input->getDesc().identifier);
    return names;
}

std::vector<uint8_t> bytes(size_t count, uint8_t value)
{
    return std::vector<uint8_t>(count, value);
}

class SubstanceResourceGL : public corvane_test::GLTest
{
protected:
    // The archive at mPath uses the shared two-graph description that the input, channel and
    // rendering tests read.
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(corvane_test::writeSubstanceArchive(mPath, corvane_test::sTwoGraphDescription));
    }

    void TearDown() override
    {
        // Runs before GLTest::TearDown, so whatever the cache still holds is cleaned ahead of the
        // GL teardown.
        vesk::Resource::cleanCache(0, INT_MAX);
        GLTest::TearDown();
    }

    corvane_test::TempFolder mFolder;
    // Declared after mFolder, so the folder is built first and can name the file.
    const std::string mPath = mFolder.file("two graphs.sbsar");
};

} // namespace

TEST_F(SubstanceResourceGL, RefusesWhatIsNoArchiveAndWhatPassesACap)
{
    using Reader = vesk::SubstanceArchiveReader;
    const ArchiveEntry description{"d.xml", sMinimal};
    const ArchiveEntry other{"image.png", "png"};
    struct Case
    {
        const char* what;
        std::string name;
        std::vector<ArchiveEntry> entries;
        const char* format;
        const char* options;
        const char* message;
    };
    // Every case except the missing file expects this line, with the path put in through %s.
    const std::string invalid = "cannot load substance archive %s, invalid package";
    // Each case writes an archive in its format and options, except the missing one, which has no
    // format and so no file. "d.XML" holds a valid description but is not taken as one. The long
    // description's padding is sMaxDescriptionBytes + 1 - sizeof(sMinimal) + 1 spaces; sizeof
    // counts the terminating zero, so the text is sMaxDescriptionBytes + 1 bytes, one over.
    const std::vector<Case> cases = {
        {"missing", "missing.sbsar", {}, nullptr, nullptr, "cannot open substance archive %s"},
        {"a renamed zip", "zip.sbsar", {description}, "zip", nullptr, invalid.c_str()},
        {"no XML entry", "noxml.sbsar", {other, {"d.XML", sMinimal}}, "7zip", nullptr, invalid.c_str()},
        {"bad XML", "badxml.sbsar", {{"d.xml", "<package><graph>"}}, "7zip", nullptr, invalid.c_str()},
        {"no graph", "nograph.sbsar", {{"d.xml", "<package><grph/></package>"}}, "7zip", nullptr, invalid.c_str()},
        {"nesting too deep", "deep.sbsar",
         {{"d.xml", "<p><graph/>" + repeated("<a>", 101) + repeated("</a>", 101) + "</p>"}}, "7zip", nullptr,
         invalid.c_str()},
        {"one entry too many before the description", "entries.sbsar",
         std::vector<ArchiveEntry>(Reader::sMaxEntries, other), "7zip", nullptr, invalid.c_str()},
        {"a description a byte too long", "long.sbsar",
         {{"d.xml", std::string(sMinimal) + std::string(Reader::sMaxDescriptionBytes + 1 - sizeof(sMinimal) + 1, ' ')}},
         "7zip", "compression=deflate", invalid.c_str()},
        {"a byte too many to decompress before the description", "solid.sbsar",
         {{"zeros.bin", "", Reader::sMaxSkippedBytes + 1}, description}, "7zip", "compression=deflate",
         invalid.c_str()},
    };
    corvane_test::LogRecorder log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = mFolder.file(c.name);
        std::vector<ArchiveEntry> entries = c.entries;
        if (c.format) {
            // A case holding exactly sMaxEntries other entries gets the description appended,
            // making it entry sMaxEntries + 1.
            if (c.entries.size() == Reader::sMaxEntries)
                entries.push_back(description);
            ASSERT_TRUE(corvane_test::writeArchive(path, entries, c.format, c.options));
        }
        // Cleared per case, so a line logged by an earlier case cannot satisfy this one.
        log.clear();
        EXPECT_FALSE(SubstanceResource::create(path.c_str(), false));
        char expected[1024];
        std::snprintf(expected, sizeof(expected), c.message, path.c_str());
        EXPECT_TRUE(log.contains(expected)) << expected;
    }
}

TEST_F(SubstanceResourceGL, RefusesAFilePastTheSizeCapWithoutReadingIt)
{
    const std::string path = mFolder.file("huge.sbsar");
    {
        std::ofstream file(path);
    }
    // truncate extends the empty file to one byte past sMaxFileBytes without writing its contents,
    // and the refusal must come with the invalid package line.
    ASSERT_EQ(truncate(path.c_str(), off_t(vesk::SubstanceArchiveReader::sMaxFileBytes + 1)), 0);
    corvane_test::LogRecorder log;
    EXPECT_FALSE(SubstanceResource::create(path.c_str(), false));
    EXPECT_TRUE(log.contains("cannot load substance archive " + path + ", invalid package"));
}

TEST_F(SubstanceResourceGL, RefusesAnArchiveWhoseHeaderLiesPastItsEnd)
{
    // The bytes are the fixture's valid archive, so only the altered header can make it fail.
    std::string bytes = corvane_test::readFile(mPath);
    ASSERT_GT(bytes.size(), 32u);
    // The header's length, eight bytes from offset 20, made larger than the file.
    bytes[20] = char(0xff);
    bytes[21] = char(0xff);
    const std::string path = mFolder.file("long header.sbsar");
    std::ofstream(path, std::ios::binary) << bytes;
    corvane_test::LogRecorder log;
    EXPECT_FALSE(SubstanceResource::create(path.c_str(), false));
    EXPECT_TRUE(log.contains("cannot load substance archive " + path + ", invalid package"));
}

TEST_F(SubstanceResourceGL, TakesTheDescriptionAfterAsManyEntriesAsTheCapAllows)
{
    // With sMaxEntries - 1 entries ahead, the description is entry number sMaxEntries and is still
    // read, unlike the refused case above.
    std::vector<ArchiveEntry> entries(vesk::SubstanceArchiveReader::sMaxEntries - 1, ArchiveEntry{"a.png", "x"});
    entries.push_back({"d.xml", sMinimal});
    const std::string path = mFolder.file("many.sbsar");
    ASSERT_TRUE(corvane_test::writeArchive(path, entries));
    EXPECT_TRUE(SubstanceResource::create(path.c_str(), false));
}

TEST_F(SubstanceResourceGL, ListsTheLastGraphsInputsAndKnowsItsChannelsBeforeRendering)
{
    const SmartReference<SubstanceResource> archive = SubstanceResource::create(mPath.c_str(), false);
    ASSERT_TRUE(archive);
    EXPECT_EQ(identifiers(*archive), (std::vector<std::string>{"$outputsize", "$randomseed", "wear_level", "tint"}));
    EXPECT_EQ(archive->getType(), vesk::fourCC("SUBR"));
    const bool expected[SubstanceResource::sChannelCount] = {true, true, false, false, false,
                                                             false, true, true, true};
    // The archive was made with rendering off, yet each channel's flag is already known from the
    // description.
    for (int channel = 0; channel < SubstanceResource::sChannelCount; ++channel)
        EXPECT_EQ(archive->willComputeChannel(channel), expected[channel]) << SubstanceResource::sChannelNames[channel];
    // A channel index below zero is answered false, and with rendering off no texture exists yet.
    EXPECT_FALSE(archive->willComputeChannel(-1));
    EXPECT_FALSE(archive->getTexture("Gloss Map"));
}

TEST_F(SubstanceResourceGL, OutputsMapToChannelsByUsageAndName)
{
    struct Case
    {
        const char* identifier;
        const char* label;
        int usage;
        int channel;
    };
    // Usage 0 falls back to the name: the identifier "Metallic" or "metalness", or the label
    // "metallic", gives 6. "METALLIC" does not match and lands on 0, like basecolor. A known usage
    // wins over the name, so "Metallic" with usage 14 gives 7, and usages 1 and -1 map to no
    // channel.
    const Case cases[] = {
        {"Metallic", "", 0, 6},   {"metalness", "", 0, 6}, {"x", "metallic", 0, 6}, {"METALLIC", "", 0, 0},
        {"basecolor", "", 0, 0},  {"e", "", 2, 8},         {"o", "", 4, 1},         {"n", "", 6, 2},
        {"h", "", 8, 3},          {"d", "", 9, 4},         {"s", "", 10, 5},        {"g", "", 13, 7},
        {"r", "", 14, 7},         {"Metallic", "", 14, 7}, {"m", "", 1, -1},        {"m", "", -1, -1},
    };
    for (const Case& c : cases) {
        vesk::SubstanceOutputDesc output;
        output.identifier = c.identifier;
        output.label = c.label;
        output.usage = c.usage;
        EXPECT_EQ(SubstanceResource::findChannel(output), c.channel) << c.identifier << " " << c.usage;
    }
}

TEST_F(SubstanceResourceGL, RendersIntoChannelTexturesAndRefillsThemInPlace)
{
    FakeSubstanceBackend::Scope fake;
    auto& results = FakeSubstanceBackend::record().results;
    // The byte counts fit the sizes: with code 0x08 a 2 by 2 result has 12 bytes, and with 0x0c it
    // has 4. The 4 by 4 Metallic result therefore falls one byte short of 16.
    results["basecolor"] = FakeSubstanceBackend::result(1, 1, 0x08, 0, bytes(3, 9));
    results["albedo2"] = FakeSubstanceBackend::result(2, 2, 0x08, 0, bytes(12, 9));
    results["ao"] = FakeSubstanceBackend::result(2, 2, 0x08, 0, bytes(12, 200));
    results["rough"] = FakeSubstanceBackend::result(2, 2, 0x0c, 0, bytes(4, 100));
    results["mask"] = FakeSubstanceBackend::result(2, 2, 0x0c, 0, bytes(4, 100));
    // Short and of an unknown block format: skipped.
    results["Metallic"] = FakeSubstanceBackend::result(4, 4, 0x0c, 0, bytes(15, 1));
    results["glow"] = FakeSubstanceBackend::result(4, 4, 0x0a, 0, bytes(16, 1));

    const SmartReference<SubstanceResource> archive = SubstanceResource::create(mPath.c_str(), true);
    ASSERT_TRUE(archive);
    const SmartReference<TextureResource> albedo = archive->getTexture("Albedo Map");
    const SmartReference<TextureResource> occlusion = archive->getTexture("Occlusion Map");
    const SmartReference<TextureResource> gloss = archive->getTexture("Gloss Map");
    ASSERT_TRUE(albedo && occlusion && gloss);
    EXPECT_EQ(albedo->getTexture().getDesc().width, 2u) << "the later output of the channel wins";
    // Albedo and occlusion are sRGB, while gloss is single-channel R8, linear, generated and
    // mip-mapped.
    EXPECT_TRUE(albedo->getTexture().getDesc().sRGB);
    EXPECT_TRUE(occlusion->getTexture().getDesc().sRGB);
    EXPECT_FALSE(gloss->getTexture().getDesc().sRGB);
    EXPECT_EQ(gloss->getTexture().getDesc().format, cpr::PIXEL_FORMAT_R8);
    EXPECT_EQ(gloss->getFlags(), TextureResource::FLAG_MAKE_MIPS | TextureResource::FLAG_GENERATED);
    EXPECT_GT(gloss->getTexture().getDesc().mipLevels, 1u);
    // Metallic and glow gave nothing usable, so those channels have no texture. Names match with
    // case, and a null name gives nothing.
    EXPECT_FALSE(archive->getTexture("Metalness Map"));
    EXPECT_FALSE(archive->getTexture("Emissive Map"));
    EXPECT_FALSE(archive->getTexture("gloss map"));
    EXPECT_FALSE(archive->getTexture(nullptr));

    // A texture the user configured keeps its description when refilled;
    // a short result leaves the texture as it was.
    cpr::TextureDesc configured = gloss->getTexture().getDesc();
    configured.sampler.anisotropy = 8;
    // Recreating the texture with anisotropy 8 stands for a user's setting that the refill must
    // keep.
    ASSERT_TRUE(gloss->getTexture().create(configured, nullptr));
    results["rough"] = FakeSubstanceBackend::result(4, 4, 0x0c, 0, bytes(16, 50));
    // ao now has 10 bytes for an 8 by 8 result that needs 192 at 3 per pixel, so occlusion keeps
    // its width of 2.
    results["ao"] = FakeSubstanceBackend::result(8, 8, 0x08, 0, bytes(10, 200));
    archive->compute();
    // compute refills the same texture objects in place. The record counts two runs: one from
    // create with rendering on and one from compute.
    EXPECT_EQ(archive->getTexture("Gloss Map").get(), gloss.get());
    EXPECT_EQ(gloss->getTexture().getDesc().width, 4u);
    EXPECT_EQ(gloss->getTexture().getDesc().sampler.anisotropy, 8u);
    EXPECT_EQ(archive->getTexture("Occlusion Map").get(), occlusion.get());
    EXPECT_EQ(occlusion->getTexture().getDesc().width, 2u);
    EXPECT_EQ(FakeSubstanceBackend::record().runs, 2);
}

TEST_F(SubstanceResourceGL, TheLastArchiveReleasedDestroysTheRenderer)
{
    FakeSubstanceBackend::Scope fake;
    const FakeSubstanceBackend::Record& record = FakeSubstanceBackend::record();
    SmartReference<SubstanceResource> first = SubstanceResource::create(mPath.c_str(), false);
    // Two archives of one path share one renderer. It is created once and destroyed only when the
    // second reference goes, and a new archive afterwards makes a new one.
    SmartReference<SubstanceResource> second = SubstanceResource::create(mPath.c_str(), false);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get()) << "archives are never cached";
    EXPECT_EQ(record.created, 1);
    first = nullptr;
    EXPECT_EQ(record.destroyed, 0);
    second = nullptr;
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_TRUE(SubstanceResource::create(mPath.c_str(), false));
    EXPECT_EQ(record.created, 2);
    EXPECT_EQ(record.destroyed, 2);
}

TEST_F(SubstanceResourceGL, WithoutAnEngineEachArchiveSaysSoOnce)
{
    corvane_test::LogRecorder log;
    const SmartReference<SubstanceResource> first = SubstanceResource::create(mPath.c_str(), true);
    const SmartReference<SubstanceResource> second = SubstanceResource::create(mPath.c_str(), false);
    ASSERT_TRUE(first && second);
    // No fake backend is held here, so there is no engine. Across create and five computes, each
    // archive logs the not-rendered line once, two lines in all. The opening line appears once for
    // the two creates.
    for (int step = 0; step < 5; ++step) {
        first->compute();
        second->compute();
    }
    const std::string line = "substance engine not available, " + mPath + " not rendered";
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), line), 2);
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "opening substance archive " + mPath), 1);
    // Even the archive created with rendering on has no texture for any channel.
    for (const char* channel : SubstanceResource::sChannelNames)
        EXPECT_FALSE(first->getTexture(channel)) << channel;
}
