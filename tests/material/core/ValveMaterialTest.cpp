/*
 * Tests translateValve, which turns Valve material key-value text into material text built from
 * the Dota subroutine blocks. linesOf splits the result into header lines (those starting with
 * '@') and field lines. Each test then checks the block sequence and the fields apart. Each
 * texture value keeps its last path part, with the given folder in front and an extension added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/material/core/ValveMaterial.h"
#include "corvane/platform/core/StringParse.h"

using vesk::ValveMaterial;
using Lines = std::vector<std::string>;

namespace {

const char sFolder[] = "/p/heroes/";

Lines linesOf(const std::string& text, bool headers)
{
    // Reads the translated text line by line. Empty lines are dropped, and each other line goes to
    // one list by whether it starts with '@'.
    vesk::StringParse in(text);
    Lines lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && (line[0] == '@') == headers)
            lines.push_back(line);
    }
    return lines;
}

// These six blocks appear, in this order, even for empty or unreadable input. Only alpha testing
// adds a block.
const Lines sDotaBlocks = {"@Sub SRSurface = SRSurfaceNormalMap", "@End",
                           "@Sub SRAlbedo = SRAlbedoDota",        "@End",
                           "@Sub SRDiffusion = SRDiffusionDota",  "@End",
                           "@Sub SRReflectivity = SRReflectivityDota", "@End",
                           "@Sub SRReflection = SRReflectionBlinnPhong", "@End",
                           "@Sub SRMerge = SRMerge",              "@End"};

struct FieldCase
{
    const char* text;
    Lines fields;
};

} // namespace

TEST(ValveMaterial, KeysBecomeFieldLinesOfTheDotaSubroutines)
{
    // The tint cases show a colour above 1 divided by its largest channel, with the scale
    // multiplied by it when a scale key is given. For example, [2 1 0.5] with scale 1 gives scale
    // 2 and tint 1 0.5 0.25. Without a scale the colour is kept as is.
    const FieldCase cases[] = {
        {"\"VertexLitGeneric\"\n{\n\t\"$basetexture\" \"models\\heroes\\axe\\axe_color\"\n}\n",
         {"Color Map = @Tex file \"/p/heroes/axe_color.tga\" @EndTex"}},
        {"\"$fresnelcolorwarp\" \"models\\heroes\\axe\\axe_color\"",
         {"Fresnel Color Warp = @Tex file \"/p/heroes/axe_color.dds\" @EndTex"}},
        // Keys in any case; values keep theirs; a later key replaces the path.
        {"$BaseTexture first\n$NORMALMAP Models/Axe_Normal\n$basetexture Second\n",
         {"Normal Map = @Tex file \"/p/heroes/Axe_Normal.tga\" @EndTex",
          "Color Map = @Tex file \"/p/heroes/Second.tga\" @EndTex"}},
        // Fields come in block order, whatever the file's order.
        {"$detail1scale 0.5 $maskmap2 m2\n$diffusewarp dw\n$maskmap1 m1\n$detail1 d1\n$fresnelwarp fw\n"
         "$specularexponent 12",
         {"Mask 1 = @Tex file \"/p/heroes/m1.tga\" @EndTex", "Detail Map = @Tex file \"/p/heroes/d1.tga\" @EndTex",
          "Fresnel Warp = @Tex file \"/p/heroes/fw.tga\" @EndTex", "Detail Strength = 0.500000",
          "Diffuse Warp = @Tex file \"/p/heroes/dw.tga\" @EndTex", "Mask 2 = @Tex file \"/p/heroes/m2.tga\" @EndTex",
          "Specular Exponent = 12.000000"}},
        // The brightness of a colour above 1 moves into its scale.
        {"\"$specularcolor\" \"[2 1 0.5]\"\n\"$specularscale\" 1",
         {"Specular Scale = 2.000000", "Specular Tint = 1.000000 0.500000 0.250000"}},
        {"$specularcolor [2 1 0.5]", {"Specular Tint = 2.000000 1.000000 0.500000"}},
        {"$rimlightcolor [0.5 0.25 1]\n$rimlightscale 3",
         {"Rim Light Scale = 3.000000", "Rim Light Tint = 0.500000 0.250000 1.000000"}},
        {"$rimlightcolor \"[0 4 2]\"\n$rimlightscale 0.5",
         {"Rim Light Scale = 2.000000", "Rim Light Tint = 0.000000 1.000000 0.500000"}},
        // An unreadable number gives 1; the ambient scale goes nowhere.
        {"$specularexponent \"bright\" $ambientscale 7", {"Specular Exponent = 1.000000"}},
        {"$ambientscale 7", {}},
        {"\"Shader\" { \"$unknown\" \"3\" }", {}},
        {"", {}},
        // Comments, whole lines and after a value.
        {"// $basetexture hidden\n$normalmap \"n\" // was n_old\n$specularexponent 4 // sharp\n"
         "$rimlightcolor [1 1 1] // white\n",
         {"Normal Map = @Tex file \"/p/heroes/n.tga\" @EndTex", "Specular Exponent = 4.000000",
          "Rim Light Tint = 1.000000 1.000000 1.000000"}},
        // Every line stays whole however long its number.
        {"$specularexponent 1e30",
         {"Specular Exponent = 1000000015047466219876688855040.000000"}},
        {"$specularcolor [1e30 1e30 1e30]",
         {"Specular Tint = 1000000015047466219876688855040.000000 1000000015047466219876688855040.000000 "
          "1000000015047466219876688855040.000000"}},
        // What the material reader would refuse stays unset.
        {"$specularexponent nan $rimlightscale -inf $detail1scale 1e99", {}},
        {"$specularcolor [3e38 3e38 3e38]\n$specularscale 3e38", {"Specular Tint = 1.000000 1.000000 1.000000"}},
        {"$specularcolor {1 1 1}", {}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The folder ends in '/', so "axe_color" becomes "/p/heroes/axe_color.tga".
        const std::string text = ValveMaterial::translateValve(c.text, sFolder);
        EXPECT_EQ(linesOf(text, false), c.fields);
        EXPECT_EQ(linesOf(text, true), sDotaBlocks);
    }
}

TEST(ValveMaterial, AlphaTestingAddsTheCutoutBlockBeforeTheMerge)
{
    const struct
    {
        const char* text;
        bool cutout;
    } cases[] = {{"\"$alphatest\" \"0\"", false}, {"$alphatest 1", true}, {"$AlphaTest \"2\"", true},
                 {"$alphatest on", false},       {"$alphatest 0x1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Lines expected = sDotaBlocks;
        if (c.cutout)
            expected.insert(expected.end() - 2, {"@Sub SRTransparency = SRTransparencyAlphaTest", "@End"});
        EXPECT_EQ(linesOf(ValveMaterial::translateValve(c.text, sFolder), true), expected);
    }
}

TEST(ValveMaterial, TheTextHasTheGivenLayout)
{
    // Blocks are separated by one blank line, field lines are not indented, and numbers are
    // printed with six decimals.
    EXPECT_EQ(ValveMaterial::translateValve("$specularexponent 2", "/m/"),
              "@Sub SRSurface = SRSurfaceNormalMap\n@End\n\n"
              "@Sub SRAlbedo = SRAlbedoDota\n@End\n\n"
              "@Sub SRDiffusion = SRDiffusionDota\n@End\n\n"
              "@Sub SRReflectivity = SRReflectivityDota\nSpecular Exponent = 2.000000\n@End\n\n"
              "@Sub SRReflection = SRReflectionBlinnPhong\n@End\n\n"
              "@Sub SRMerge = SRMerge\n@End\n\n");
}
