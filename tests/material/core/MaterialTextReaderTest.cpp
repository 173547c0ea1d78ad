/*
 * Tests reading material text into a MaterialResource and printing it back. It covers which
 * layouts and line ends read, what is logged and how many lines count as left out, how non-finite
 * numbers are handled, and that printing is stable across a read. reprinted reads text and returns
 * toString, the form every case compares against. The fixture needs the device because the albedo
 * subroutine loads a fallback texture. It loads the white texture up front so the log records only
 * what reading reports.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/core/MaterialTextures.h"
#include "support/GLTest.h"
#include "support/LogRecorder.h"

using vesk::MaterialResource;
using vesk::SmartReference;

namespace {

// The printed form of an albedo block at its defaults. Printing indents field lines and follows
// each block with a blank line.
const char sAlbedo[] = "@Sub SRAlbedo = SRAlbedoMap\n"
                       "    Albedo Map = nil\n"
                       "    Color = 1 1 1\n"
                       "@End\n\n";
const char sMerge[] = "@Sub SRMerge = SRMerge\n@End\n\n";

std::string albedoOf(const char* color)
{
    // The same block with its colour replaced, for cases whose text sets a colour.
    return std::string("@Sub SRAlbedo = SRAlbedoMap\n    Albedo Map = nil\n    Color = ") + color + "\n@End\n\n";
}

// The albedo subroutine loads its fallback texture, so reading needs the device.
class MaterialTextReaderGL : public corvane_test::GLTest
{
protected:
    // Loaded once here, so that the log holds only what reading reports.
    void SetUp() override
    {
        // The device must be up before the texture can load.
        GLTest::SetUp();
        mWhite = vesk::MaterialTextures::loadData(vesk::MaterialTextures::sWhite, cpr::TextureDesc());
        ASSERT_TRUE(mWhite);
    }

    void TearDown() override
    {
        // The base TearDown runs last, after the cache is cleaned and the white texture is
        // released.
        vesk::Resource::cleanCache(0, INT_MAX);
        mWhite = nullptr;
        GLTest::TearDown();
    }

    SmartReference<vesk::TextureResource> mWhite;
};

// Reads with no path. The left-out count is written only if a pointer is given.
std::string reprinted(const std::string& text, uint32_t* linesLeftOut = nullptr)
{
    MaterialResource material;
    EXPECT_TRUE(material.read(text.c_str(), nullptr, linesLeftOut));
    return material.toString();
}

} // namespace

TEST_F(MaterialTextReaderGL, ReadsWhatIsPrintedAndWhatIsNearIt)
{
    // Text outside a block is passed over in silence, and counted as left
    // out unless blank.
    const struct {
        const char* label;
        std::string text;
        std::string printed;
        uint32_t linesLeftOut = 0;
    } cases[] = {
        {"the printed form", std::string(sAlbedo) + sMerge, std::string(sAlbedo) + sMerge},
        {"slots in any order", std::string(sMerge) + sAlbedo, std::string(sAlbedo) + sMerge},
        {"older slot name", "@Sub Diffuse Light = SRDiffusionLambertian\n@End\n",
         "@Sub SRDiffusion = SRDiffusionLambertian\n@End\n\n"},
        {"slot display name", "@Sub Merge = SRMerge\n@End\n", sMerge},
        {"class display name", "@Sub SRAlbedo = Albedo Map\n@End\n", sAlbedo},
        {"loose layout",
         "words before\n@Sub   SRAlbedo=SRAlbedoMap  \nColor = 0.5 0.25 1   \n\n\n\tAlbedo Map = nil\n@End\nafter",
         albedoOf("0.5 0.25 1"), 2},
        {"CR line ends", "@Sub SRAlbedo = SRAlbedoMap\r    Color = 0 1 0\r@End\r", albedoOf("0 1 0")},
        {"CRLF line ends", "@Sub SRAlbedo = SRAlbedoMap\r\n    Color = 0 1 0\r\n@End\r\n", albedoOf("0 1 0")},
        {"a later block replaces", "@Sub SRAlbedo = SRAlbedoMap\nColor = 0 0 0\n@End\n@Sub SRAlbedo = SRAlbedoMap\n@End\n",
         sAlbedo},
        {"a block ending with the text", "@Sub SRAlbedo = SRAlbedoMap\n    Color = 0 1 0", albedoOf("0 1 0")},
        {"empty", "", ""},
        {"no block", "Color = 1 1 1\n@End\n", "", 2},
        {"a damaged header", std::string("@Sxb SRAlbedo = SRAlbedoMap\n    Color = 0 0 0\n@End\n\n") + sMerge, sMerge,
         3},
    };
    for (const auto& c : cases) {
        corvane_test::LogRecorder log;
        // Starts at 99, so a read that never writes the count shows up as a mismatch. For "loose
        // layout", "words before" and "after" count as 2. The damaged header costs its header, its
        // field line and its "@End": 3. Blank lines are not counted.
        uint32_t linesLeftOut = 99;
        EXPECT_EQ(reprinted(c.text, &linesLeftOut), c.printed) << c.label;
        // None of these texts is an error, so nothing may be logged.
        EXPECT_TRUE(log.lines().empty()) << c.label;
        EXPECT_EQ(linesLeftOut, c.linesLeftOut) << c.label;
    }
}

TEST_F(MaterialTextReaderGL, ReportsWhatItCannotUseAndReadsOn)
{
    // A refused header costs its block: its lines are then outside any.
    const struct {
        const char* label;
        std::string text;
        std::string printed;
        std::vector<std::string> logged;
        uint32_t linesLeftOut;
    } cases[] = {
        {"unknown slot", std::string("@Sub SRNowhere = SRAlbedoMap\n    Color = 0 0 0\n@End\n") + sMerge, sMerge,
         {"unknown token 'SRNowhere' found in Material file"}, 3},
        {"unknown class", std::string("@Sub SRAlbedo = SRNothing\n    Color = 0 0 0\n@End\n") + sMerge, sMerge,
         {"unknown token 'SRNothing' found in Material file"}, 3},
        {"header without =", std::string("@Sub SRAlbedo SRAlbedoMap\n    Color = 0 0 0\n@End\n") + sMerge, sMerge,
         {"unknown token 'SRAlbedo SRAlbedoMap' found in Material file"}, 3},
        // Each of these costs its own line only: the rest of the text
        // reads, and no value of the next block lands in this one.
        {"a value that does not parse", "@Sub SRAlbedo = SRAlbedoMap\n    Color = abc\n    Albedo Map = nil\n@End\n" +
                                            std::string(sMerge),
         std::string(sAlbedo) + sMerge, {"bad value for \"Color\" in material subroutine block SRAlbedoMap"}, 1},
        {"too few numbers", "@Sub SRAlbedo = SRAlbedoMap\n    Color = 0.5 0.5\n@End\n", sAlbedo,
         {"bad value for \"Color\" in material subroutine block SRAlbedoMap"}, 1},
        {"a block without @End", "@Sub SRMerge = SRMerge\n@Sub SRAlbedo = SRAlbedoMap\n    Color = 0 1 0\n@End\n",
         albedoOf("0 1 0") + sMerge, {}, 0},
        {"an unknown field", "@Sub SRAlbedo = SRAlbedoMap\n    Shine = @End\n    Color = 0 0 1\n@End\n",
         albedoOf("0 0 1"), {"unidentified token \"Shine\" in material subroutine block SRAlbedoMap"}, 1},
        {"a texture that does not parse", "@Sub SRAlbedo = SRAlbedoMap\n    Albedo Map = @Tex file \"a.tga\"\n@End\n",
         sAlbedo,
         {"Incorrectly formatted TextureResource descriptor string",
          "bad value for \"Albedo Map\" in material subroutine block SRAlbedoMap"},
         1},
    };
    // A refused header puts all three lines of its block outside any block. A bad field line costs
    // only itself, so the count is 1.
    for (const auto& c : cases) {
        corvane_test::LogRecorder log;
        uint32_t linesLeftOut = 99;
        EXPECT_EQ(reprinted(c.text, &linesLeftOut), c.printed) << c.label;
        EXPECT_EQ(log.lines(), c.logged) << c.label;
        EXPECT_EQ(linesLeftOut, c.linesLeftOut) << c.label;
    }
}

TEST_F(MaterialTextReaderGL, NumbersThatAreNotFiniteKeepTheirDefaultsAndAreLogged)
{
    // A value line of a block, "#" standing for the number to spoil.
    const struct {
        const char* slot;
        const char* type;
        const char* field;
        const char* value;
    } fields[] = {
        {"SRAlbedo", "SRAlbedoMap", "Color", "0.5 # 1"},
        {"SREmissive", "SREmissiveMap", "Intensity", "#"},
        {"SREmissive", "SREmissiveMap", "Glow", "# 1 1"},
        {"SRReflectivity", "SRReflectivitySpecularMap", "Intensity", "#"},
    };
    for (const auto& row : fields) {
        const std::string header = std::string("@Sub ") + row.slot + " = " + row.type;
        // Read first, so that the log holds only what the bad value reports.
        const std::string defaults = reprinted(header + "\n@End\n");
        for (const char* bad : {"nan", "inf", "-inf", "1e39", "-1e39"}) {
            std::string value = row.value;
            // Puts the bad number where '#' stands. For example, "0.5 # 1" becomes "0.5 nan 1".
            value.replace(value.find('#'), 1, bad);
            const std::string text = header + "\n    " + row.field + " = " + value + "\n@End\n";
            corvane_test::LogRecorder log;
            MaterialResource material;
            // The path is given so that the log line can name the file.
            EXPECT_TRUE(material.read(text.c_str(), "folder/shiny.cvmat"));
            // The whole material must print at defaults. So a partly good line such as "0.5 nan 1"
            // must not set even its first channel.
            EXPECT_EQ(material.toString(), defaults) << row.field << " " << bad;
            const std::string field = row.field;
            EXPECT_EQ(log.lines(),
                      (std::vector<std::string>{"ignoring field '" + field + "' in folder/shiny.cvmat: not a finite number",
                                                "bad value for \"" + field + "\" in material subroutine block " +
                                                    row.type}))
                << field << " " << bad;
        }
    }
}

TEST_F(MaterialTextReaderGL, ANullTextChangesNothing)
{
    MaterialResource material;
    ASSERT_TRUE(material.read(sMerge));
    // Both entry points return false on null and leave the material holding the block read before.
    EXPECT_FALSE(material.read(nullptr));
    EXPECT_FALSE(material.fromString(nullptr));
    EXPECT_EQ(material.toString(), sMerge);
}

TEST_F(MaterialTextReaderGL, PrintReadPrintIsByteIdentical)
{
    MaterialResource first;
    first.read(MaterialResource::sDefaultText);
    // A second read over the default text sets the albedo colour. The printer writes these numbers
    // as "0.123457 1e-05 2048", and the round trip below must keep that form exactly.
    first.read("@Sub SRAlbedo = SRAlbedoMap\n    Color = 0.123457 1e-05 2048\n@End\n");
    const std::string printed = first.toString();
    EXPECT_NE(printed.find("Color = 0.123457 1e-05 2048\n"), std::string::npos) << printed;
    EXPECT_EQ(reprinted(printed), printed);
}
