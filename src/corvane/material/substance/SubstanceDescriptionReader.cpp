// The description this reader accepts (elements and attributes not named
// here are ignored, and so is anything deeper than shown):
//
//   <anyroot>
//     <global>                  inputs that join every graph, ahead of its own
//       <input .../>
//     </global>
//     <graph>
//       <input identifier="roughness_scale" type="0" default="0.5">
//         <inputgui widget="slider">
//           <guislider min="0" max="1"/>
//         </inputgui>
//       </input>
//       <output identifier="basecolor">
//         <outputgui label="Base Color">
//           <channel names="diffuse"/>
//         </outputgui>
//       </output>
//     </graph>
//   </anyroot>
//
// - type: 0 to 3 one to four floats, 4 one integer, 8 to 10 two to four
//   integers; other numbers carry no value.
// - default: the value's components separated by blanks or commas.
// - widget: slider, angle, color, togglebutton, combobox, image or position;
//   no widget is none, any other name is "other".
// - min and max: the slider's range, 0 and 1 without a guislider.
// - names: usage names separated by blanks; the first of diffuse, emissive,
//   ambientOcclusion, normal, height, displacement, specular, glossiness and
//   roughness gives the output's usage, none of them no usage.
// A number that does not parse or is not finite reads as 0. An identifier
// that could not stand as a key in a material text (blanks, control
// characters, '=', a leading '@') reads as empty, and so is not listed.
#include "corvane/material/substance/SubstanceDescriptionReader.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace vesk {

namespace {

struct NamedNumber
{
    const char* name;
    int number;
};

const NamedNumber sUsages[] = {
    {"diffuse", 0},  {"emissive", 2},  {"ambientOcclusion", 4}, {"normal", 6},     {"height", 8},
    {"displacement", 9}, {"specular", 10}, {"glossiness", 13},   {"roughness", 14},
};

const NamedNumber sWidgets[] = {
    {"slider", SubstanceInputDesc::WIDGET_SLIDER},
    {"angle", SubstanceInputDesc::WIDGET_ANGLE},
    {"color", SubstanceInputDesc::WIDGET_COLOR},
    {"togglebutton", SubstanceInputDesc::WIDGET_TOGGLE_BUTTON},
    {"combobox", SubstanceInputDesc::WIDGET_COMBO_BOX},
    {"image", SubstanceInputDesc::WIDGET_IMAGE},
    {"position", SubstanceInputDesc::WIDGET_POSITION},
};

const char sSeparators[] = " \t\r\n,";

const NamedNumber* findName(const NamedNumber* begin, const NamedNumber* end, const std::string& name)
{
    for (const NamedNumber* entry = begin; entry != end; ++entry)
        if (name == entry->name)
            return entry;
    return nullptr;
}

// The text's words, split at blanks and commas.
std::vector<std::string> splitWords(const char* text)
{
    std::vector<std::string> words;
    const std::string all = text ? text : "";
    size_t start = all.find_first_not_of(sSeparators);
    while (start != std::string::npos) {
        const size_t end = all.find_first_of(sSeparators, start);
        words.push_back(all.substr(start, end - start));
        start = all.find_first_not_of(sSeparators, end);
    }
    return words;
}

template <typename T>
T parseNumber(const std::string& word)
{
    T value{};
    const char* end = word.data() + word.size();
    const std::from_chars_result parsed = std::from_chars(word.data(), end, value);
    if (parsed.ec != std::errc() || parsed.ptr != end)
        return T{};
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(value) ? value : T{};
    return value;
}

template <typename T>
T readNumber(const char* text, T fallback)
{
    const std::vector<std::string> words = splitWords(text);
    return text ? (words.size() == 1 ? parseNumber<T>(words[0]) : T{}) : fallback;
}

bool isKeyCharacter(unsigned char c)
{
    return c > ' ' && c != 0x7f && c != '=';
}

std::string readIdentifier(const tinyxml2::XMLElement& element)
{
    const char* text = element.Attribute("identifier");
    if (!text || text[0] == '@')
        return std::string();
    for (const char* c = text; *c; ++c)
        if (!isKeyCharacter(static_cast<unsigned char>(*c)))
            return std::string();
    return text;
}

SubstanceInputDesc readInput(const tinyxml2::XMLElement& element)
{
    SubstanceInputDesc input;
    input.identifier = readIdentifier(element);
    input.type = readNumber<int>(element.Attribute("type"), SubstanceInputDesc::sTypeFloat);
    const std::vector<std::string> values = splitWords(element.Attribute("default"));
    for (int i = 0; i < input.getFloatCount() && size_t(i) < values.size(); ++i)
        input.floats[i] = parseNumber<float>(values[i]);
    for (int i = 0; i < input.getIntCount() && size_t(i) < values.size(); ++i)
        input.ints[i] = parseNumber<int32_t>(values[i]);
    const tinyxml2::XMLElement* gui = element.FirstChildElement("inputgui");
    if (!gui)
        return input;
    if (const char* widget = gui->Attribute("widget")) {
        const NamedNumber* known = findName(std::begin(sWidgets), std::end(sWidgets), widget);
        input.widget = known ? known->number : SubstanceInputDesc::WIDGET_OTHER;
    }
    if (const tinyxml2::XMLElement* slider = gui->FirstChildElement("guislider")) {
        input.minimum = readNumber<float>(slider->Attribute("min"), input.minimum);
        input.maximum = readNumber<float>(slider->Attribute("max"), input.maximum);
    }
    return input;
}

int readUsage(const tinyxml2::XMLElement& gui)
{
    for (const tinyxml2::XMLElement* channel = gui.FirstChildElement("channel"); channel;
         channel = channel->NextSiblingElement("channel"))
        for (const std::string& name : splitWords(channel->Attribute("names")))
            if (const NamedNumber* usage = findName(std::begin(sUsages), std::end(sUsages), name))
                return usage->number;
    return SubstanceOutputDesc::sUsageNone;
}

SubstanceOutputDesc readOutput(const tinyxml2::XMLElement& element)
{
    SubstanceOutputDesc output;
    const char* identifier = element.Attribute("identifier");
    output.identifier = identifier ? identifier : "";
    if (const tinyxml2::XMLElement* gui = element.FirstChildElement("outputgui")) {
        const char* label = gui->Attribute("label");
        output.label = label ? label : "";
        output.usage = readUsage(*gui);
    }
    return output;
}

// Appends the element's inputs; false past the cap on inputs.
bool readInputs(const tinyxml2::XMLElement& parent, std::vector<SubstanceInputDesc>& inputs, size_t& total)
{
    for (const tinyxml2::XMLElement* input = parent.FirstChildElement("input"); input;
         input = input->NextSiblingElement("input")) {
        if (++total > SubstanceDescriptionReader::sMaxItems)
            return false;
        inputs.push_back(readInput(*input));
    }
    return true;
}

bool readGraphs(const tinyxml2::XMLElement& root, std::vector<SubstanceGraphDesc>& graphs)
{
    std::vector<SubstanceInputDesc> globals;
    size_t inputCount = 0;
    for (const tinyxml2::XMLElement* global = root.FirstChildElement("global"); global;
         global = global->NextSiblingElement("global"))
        if (!readInputs(*global, globals, inputCount))
            return false;
    inputCount = 0;
    size_t outputCount = 0;
    for (const tinyxml2::XMLElement* element = root.FirstChildElement("graph"); element;
         element = element->NextSiblingElement("graph")) {
        if (graphs.size() >= SubstanceDescriptionReader::sMaxItems)
            return false;
        inputCount += globals.size();
        if (inputCount > SubstanceDescriptionReader::sMaxItems)
            return false;
        SubstanceGraphDesc graph;
        graph.inputs = globals;
        if (!readInputs(*element, graph.inputs, inputCount))
            return false;
        for (const tinyxml2::XMLElement* output = element->FirstChildElement("output"); output;
             output = output->NextSiblingElement("output")) {
            if (++outputCount > SubstanceDescriptionReader::sMaxItems)
                return false;
            graph.outputs.push_back(readOutput(*output));
        }
        graphs.push_back(std::move(graph));
    }
    return !graphs.empty();
}

} // namespace

bool SubstanceDescriptionReader::read(const char* text, size_t size, std::vector<SubstanceGraphDesc>& graphs)
{
    graphs.clear();
    if (!text)
        return false;
    tinyxml2::XMLDocument document;
    // The parser refuses nesting deeper than its own limit.
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS || !document.RootElement())
        return false;
    if (readGraphs(*document.RootElement(), graphs))
        return true;
    graphs.clear();
    return false;
}

} // namespace vesk
