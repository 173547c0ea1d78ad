/*
 * Checks the reader that turns a substance package's XML description into graph descriptions with
 * inputs and outputs. readInput and readOutput wrap one element in a package with one graph and
 * expect the read to succeed. They return the lone input or output, or a default one when the
 * count is not exactly one, so later checks fail instead of indexing out of range. The tests cover
 * values and controls, name-to-number tables, rejected numbers and identifiers, global inputs, and
 * the caps and shapes of text the reader refuses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/material/substance/SubstanceDescriptionReader.h"
#include "support/RepeatedText.h"

using vesk::SubstanceDescriptionReader;
using vesk::SubstanceGraphDesc;
using vesk::SubstanceInputDesc;
using vesk::SubstanceOutputDesc;

namespace {

using corvane_test::repeated;

bool readText(const std::string& text, std::vector<SubstanceGraphDesc>& graphs)
{
    return SubstanceDescriptionReader::read(text.data(), text.size(), graphs);
}

SubstanceInputDesc readInput(const std::string& element)
{
    std::vector<SubstanceGraphDesc> graphs;
    EXPECT_TRUE(readText("<package><graph>" + element + "</graph></package>", graphs));
    if (graphs.size() != 1 || graphs[0].inputs.size() != 1)
        return SubstanceInputDesc();
    return graphs[0].inputs[0];
}

SubstanceOutputDesc readOutput(const std::string& element)
{
    std::vector<SubstanceGraphDesc> graphs;
    EXPECT_TRUE(readText("<package><graph>" + element + "</graph></package>", graphs));
    if (graphs.size() != 1 || graphs[0].outputs.size() != 1)
        return SubstanceOutputDesc();
    return graphs[0].outputs[0];
}

} // namespace

TEST(SubstanceDescriptionReader, ReadsInputsWithTheirValuesAndControls)
{
    // The slider's min and max come from guislider, and for type 0 the default fills floats.
    const SubstanceInputDesc slider = readInput(
        "<input identifier='roughness_scale' type='0' default='0.25'>"
        "<inputgui widget='slider'><guislider min='-2' max='8.5'/></inputgui></input>");
    EXPECT_EQ(slider.identifier, "roughness_scale");
    EXPECT_EQ(slider.type, 0);
    EXPECT_EQ(slider.widget, SubstanceInputDesc::WIDGET_SLIDER);
    EXPECT_FLOAT_EQ(slider.floats[0], 0.25f);
    EXPECT_FLOAT_EQ(slider.minimum, -2.0f);
    EXPECT_FLOAT_EQ(slider.maximum, 8.5f);

    // For type 8 the comma-separated default fills ints. With no inputgui the widget stays
    // WIDGET_NONE and the range stays 0 to 1.
    const SubstanceInputDesc size = readInput("<input identifier='$outputsize' type='8' default='10, 9'/>");
    EXPECT_EQ(size.type, 8);
    EXPECT_EQ(size.ints[0], 10);
    EXPECT_EQ(size.ints[1], 9);
    EXPECT_EQ(size.widget, SubstanceInputDesc::WIDGET_NONE);
    EXPECT_FLOAT_EQ(size.minimum, 0.0f);
    EXPECT_FLOAT_EQ(size.maximum, 1.0f);

    const SubstanceInputDesc colour = readInput("<input identifier='tint' type='2' default='0.5 0.25 1 7'/>");
    EXPECT_FLOAT_EQ(colour.floats[1], 0.25f);
    EXPECT_FLOAT_EQ(colour.floats[2], 1.0f);
    EXPECT_FLOAT_EQ(colour.floats[3], 0.0f) << "components past the type's stay 0";
}

TEST(SubstanceDescriptionReader, NamesBecomeNumbers)
{
    // Widget names match exactly: a wrong case or an empty name gives 8, the same as dial.
    const std::pair<const char*, int> widgets[] = {
        {"slider", 1},   {"angle", 2}, {"color", 3},    {"togglebutton", 4}, {"combobox", 5},
        {"image", 6},    {"position", 7}, {"dial", 8}, {"Slider", 8},       {"", 8},
    };
    for (const auto& [name, number] : widgets)
        EXPECT_EQ(readInput(std::string("<input identifier='a'><inputgui widget='") + name + "'/></input>").widget,
                  number)
            << name;

    // Channel names also match with case. The space-separated "mask normal" still gives the normal
    // usage 6, while "baseColor" and an empty name give -1.
    const std::pair<const char*, int> usages[] = {
        {"diffuse", 0},     {"emissive", 2},      {"ambientOcclusion", 4}, {"normal", 6},
        {"height", 8},      {"displacement", 9},  {"specular", 10},        {"glossiness", 13},
        {"roughness", 14},  {"baseColor", -1},    {"Diffuse", -1},         {"mask normal", 6},
        {"", -1},
    };
    for (const auto& [names, usage] : usages)
        EXPECT_EQ(readOutput(std::string("<output identifier='o'><outputgui label='L'><channel names='") + names +
                             "'/></outputgui></output>")
                      .usage,
                  usage)
            << names;
    // An output with no outputgui gets sUsageNone. The label comes from outputgui's label
    // attribute, apart from the identifier.
    EXPECT_EQ(readOutput("<output identifier='o'/>").usage, SubstanceOutputDesc::sUsageNone);
    const SubstanceOutputDesc labelled =
        readOutput("<output identifier='metal'><outputgui label='Metallic'/></output>");
    EXPECT_EQ(labelled.identifier, "metal");
    EXPECT_EQ(labelled.label, "Metallic");
}

TEST(SubstanceDescriptionReader, UnreadableNumbersAndUnusableIdentifiersReadAsNothing)
{
    // Each of these fails as a float, including 1e39, which lies past the float range. Both the
    // default and the slider minimum stay 0.
    const char* const badNumbers[] = {"x", "1e39", "nan", "inf", "1.5.2", "0x10", ""};
    for (const char* bad : badNumbers) {
        const SubstanceInputDesc input = readInput(std::string("<input identifier='a' type='0' default='") + bad +
                                                   "'><inputgui><guislider min='" + bad + "'/></inputgui></input>");
        EXPECT_EQ(input.floats[0], 0.0f) << bad;
        EXPECT_EQ(input.minimum, 0.0f) << bad;
    }
    // A minimum holding two numbers is refused as a whole rather than read up to the first.
    EXPECT_EQ(readInput("<input identifier='a'><inputgui><guislider min='1 2'/></inputgui></input>").minimum, 0.0f);
    // 2147483648 is one past the largest 32-bit int, so it reads as 0, while -7 is kept.
    EXPECT_EQ(readInput("<input identifier='a' type='4' default='2147483648'/>").ints[0], 0);
    EXPECT_EQ(readInput("<input identifier='a' type='4' default='-7'/>").ints[0], -7);
    // A type that is not a number falls back to 0.
    EXPECT_EQ(readInput("<input identifier='a' type='four'/>").type, 0);

    // Identifiers with a blank, an equals sign, a tab, the text @End, or nothing at all are
    // dropped to an empty identifier.
    const char* const unusable[] = {"has blank", "a=b", "@End", "tab\there", ""};
    for (const char* identifier : unusable)
        EXPECT_EQ(readInput(std::string("<input identifier='") + identifier + "'/>").identifier, "") << identifier;
}

TEST(SubstanceDescriptionReader, GlobalInputsJoinEveryGraphAheadOfItsOwn)
{
    std::vector<SubstanceGraphDesc> graphs;
    // The graph inside other is ignored because only the root's children count, and unknown
    // elements are skipped. The global inputs go ahead of each graph's own, even for the graph
    // that comes before global.
    ASSERT_TRUE(readText("<package>"
                         "<graph><input identifier='first'/><output identifier='a'/></graph>"
                         "<other><graph><input identifier='hidden'/></graph></other>"
                         "<global><input identifier='$outputsize' type='8'/></global>"
                         "<graph><input identifier='second'/><unknown/></graph>"
                         "</package>",
                         graphs));
    ASSERT_EQ(graphs.size(), 2u);
    ASSERT_EQ(graphs[0].inputs.size(), 2u);
    EXPECT_EQ(graphs[0].inputs[0].identifier, "$outputsize");
    EXPECT_EQ(graphs[0].inputs[1].identifier, "first");
    EXPECT_EQ(graphs[0].outputs.size(), 1u);
    ASSERT_EQ(graphs[1].inputs.size(), 2u);
    EXPECT_EQ(graphs[1].inputs[1].identifier, "second");
}

TEST(SubstanceDescriptionReader, RefusesTextsItCannotUse)
{
    const std::string graph = "<graph/>";
    const std::string input = "<input identifier='a'/>";
    const std::string output = "<output identifier='a'/>";
    // The cases below fit sMaxItems bounding the graph count and the totals of inputs and outputs
    // over all graphs. At the cap a text is accepted, and one more is refused.
    const size_t cap = SubstanceDescriptionReader::sMaxItems;
    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
    };
    // Three graphs each given cap / 2 global inputs pass the cap together though no single graph
    // does. Two graphs with cap / 2 and cap / 2 + 1 outputs pass it by one. Nesting 200 deep is
    // refused even after a graph has been read.
    const Case cases[] = {
        {"no XML", "graph", false},
        {"unclosed", "<package><graph>", false},
        {"no graph", "<package><global/></package>", false},
        {"a graph deeper than the root's children", "<package><x><graph/></x></package>", false},
        {"nesting too deep", "<package><graph/>" + repeated("<a>", 200) + repeated("</a>", 200) + "</package>",
         false},
        {"graphs at the cap", "<p>" + repeated(graph, cap) + "</p>", true},
        {"graphs past the cap", "<p>" + repeated(graph, cap + 1) + "</p>", false},
        {"inputs at the cap", "<p><graph>" + repeated(input, cap) + "</graph></p>", true},
        {"inputs past the cap", "<p><graph>" + repeated(input, cap + 1) + "</graph></p>", false},
        {"global inputs counted in each graph",
         "<p><global>" + repeated(input, cap / 2) + "</global><graph/><graph/><graph/></p>", false},
        {"outputs past the cap", "<p><graph>" + repeated(output, cap / 2) + "</graph><graph>" +
                                     repeated(output, cap / 2 + 1) + "</graph></p>",
         false},
    };
    for (const Case& c : cases) {
        std::vector<SubstanceGraphDesc> graphs;
        EXPECT_EQ(readText(c.text, graphs), c.accepted) << c.what;
        // A refused text leaves graphs empty, and an accepted one fills it.
        EXPECT_EQ(graphs.empty(), !c.accepted) << c.what;
    }
    std::vector<SubstanceGraphDesc> graphs;
    // A null text of length 0 is refused.
    EXPECT_FALSE(SubstanceDescriptionReader::read(nullptr, 0, graphs));
}
