/*
 * Translates a Valve material text into a material text in three steps. readValues scans it token
 * by token, lower-cased, into a ValveValues record. normalise moves colour brightness above 1 into
 * the paired scale. translateValve writes the blocks of sBlocks in order, with a line for each
 * value that was set. Values never set stay +infinity and produce no line, and the transparency
 * block appears only when the alpha test is on.
 */
#include "corvane/material/core/ValveMaterial.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "corvane/platform/core/AutoBuffer.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/core/StringParse.h"
#include "corvane/platform/services/FileSystem.h"

namespace vesk {

namespace {

// Indices into ValveValues::textures, shared by sKeys, which fills them, and sBlocks, which writes
// them.
enum Texture {
    TEXTURE_NORMAL,
    TEXTURE_COLOR,
    TEXTURE_MASK1,
    TEXTURE_MASK2,
    TEXTURE_DETAIL,
    TEXTURE_DIFFUSE_WARP,
    TEXTURE_FRESNEL_WARP,
    TEXTURE_FRESNEL_COLOR_WARP,
    TEXTURE_COUNT
};

enum Number { NUMBER_EXPONENT, NUMBER_SPECULAR_SCALE, NUMBER_RIM_SCALE, NUMBER_DETAIL_STRENGTH, NUMBER_COUNT };

enum Color { COLOR_SPECULAR, COLOR_RIM, COLOR_COUNT };

// VALUE_DROPPED reads and discards one value token; VALUE_ALPHA_TEST sets the switch that decides
// the transparency block.
enum ValueKind { VALUE_TEXTURE, VALUE_NUMBER, VALUE_COLOR, VALUE_ALPHA_TEST, VALUE_DROPPED };

// Unset values are +infinity; of a colour only the first component says so.
struct ValveValues
{
    std::string textures[TEXTURE_COUNT];
    bool alphaTest = false;
    float numbers[NUMBER_COUNT] = {MathUtil::Infinityf, MathUtil::Infinityf, MathUtil::Infinityf,
                                   MathUtil::Infinityf};
    float colors[COLOR_COUNT][3] = {{MathUtil::Infinityf, 0.0f, 0.0f}, {MathUtil::Infinityf, 0.0f, 0.0f}};
};

struct ValveKey
{
    const char* key;
    ValueKind kind;
    int index;
    const char* extension;
};

// Keys are compared after lower-casing, so they are written here in lower case; a key given twice
// keeps its later value.
const ValveKey sKeys[] = {
    {"$basetexture", VALUE_TEXTURE, TEXTURE_COLOR, ".tga"},
    {"$normalmap", VALUE_TEXTURE, TEXTURE_NORMAL, ".tga"},
    {"$maskmap1", VALUE_TEXTURE, TEXTURE_MASK1, ".tga"},
    {"$maskmap2", VALUE_TEXTURE, TEXTURE_MASK2, ".tga"},
    {"$detail1", VALUE_TEXTURE, TEXTURE_DETAIL, ".tga"},
    {"$diffusewarp", VALUE_TEXTURE, TEXTURE_DIFFUSE_WARP, ".tga"},
    {"$fresnelwarp", VALUE_TEXTURE, TEXTURE_FRESNEL_WARP, ".tga"},
    {"$fresnelcolorwarp", VALUE_TEXTURE, TEXTURE_FRESNEL_COLOR_WARP, ".dds"},
    {"$alphatest", VALUE_ALPHA_TEST, 0, nullptr},
    {"$specularexponent", VALUE_NUMBER, NUMBER_EXPONENT, nullptr},
    {"$specularscale", VALUE_NUMBER, NUMBER_SPECULAR_SCALE, nullptr},
    {"$specularcolor", VALUE_COLOR, COLOR_SPECULAR, nullptr},
    {"$rimlightscale", VALUE_NUMBER, NUMBER_RIM_SCALE, nullptr},
    {"$rimlightcolor", VALUE_COLOR, COLOR_RIM, nullptr},
    {"$ambientscale", VALUE_DROPPED, 0, nullptr},
    {"$detail1scale", VALUE_NUMBER, NUMBER_DETAIL_STRENGTH, nullptr},
};

// Each brightness pair: the colour is brought into 0..1 and its excess
// carried by the scale.
const int sNormalisedPairs[][2] = {{COLOR_SPECULAR, NUMBER_SPECULAR_SCALE}, {COLOR_RIM, NUMBER_RIM_SCALE}};

struct FieldLine
{
    const char* name;
    ValueKind kind;
    int index;
};

// The size of the two largest blocks; shorter blocks leave the rest zeroed, with a null name that
// translateValve skips.
constexpr int sMaxBlockFields = 6;

struct Block
{
    const char* header;
    bool onlyWithAlphaTest;
    FieldLine fields[sMaxBlockFields];
};

// The output, block by block in this order; a block without fields still selects its class for the
// slot.
const Block sBlocks[] = {
    {"@Sub SRSurface = SRSurfaceNormalMap\n", false, {{"Normal Map", VALUE_TEXTURE, TEXTURE_NORMAL}}},
    {"@Sub SRAlbedo = SRAlbedoDota\n",
     false,
     {{"Color Map", VALUE_TEXTURE, TEXTURE_COLOR},
      {"Mask 1", VALUE_TEXTURE, TEXTURE_MASK1},
      {"Detail Map", VALUE_TEXTURE, TEXTURE_DETAIL},
      {"Fresnel Warp", VALUE_TEXTURE, TEXTURE_FRESNEL_WARP},
      {"Fresnel Color Warp", VALUE_TEXTURE, TEXTURE_FRESNEL_COLOR_WARP},
      {"Detail Strength", VALUE_NUMBER, NUMBER_DETAIL_STRENGTH}}},
    {"@Sub SRDiffusion = SRDiffusionDota\n", false, {{"Diffuse Warp", VALUE_TEXTURE, TEXTURE_DIFFUSE_WARP}}},
    {"@Sub SRReflectivity = SRReflectivityDota\n",
     false,
     {{"Mask 2", VALUE_TEXTURE, TEXTURE_MASK2},
      {"Specular Exponent", VALUE_NUMBER, NUMBER_EXPONENT},
      {"Specular Scale", VALUE_NUMBER, NUMBER_SPECULAR_SCALE},
      {"Specular Tint", VALUE_COLOR, COLOR_SPECULAR},
      {"Rim Light Scale", VALUE_NUMBER, NUMBER_RIM_SCALE},
      {"Rim Light Tint", VALUE_COLOR, COLOR_RIM}}},
    {"@Sub SRReflection = SRReflectionBlinnPhong\n", false, {}},
    {"@Sub SRTransparency = SRTransparencyAlphaTest\n", true, {}},
    {"@Sub SRMerge = SRMerge\n", false, {}},
};

// One leading and one trailing occurrence of each character removed.
void trim(std::string& text, char first, char last)
{
    // Applied to ""x"" this leaves "x", and a lone quote becomes empty.
    if (!text.empty() && text.front() == first)
        text.erase(0, 1);
    if (!text.empty() && text.back() == last)
        text.pop_back();
}

bool startsComment(const std::string& text, size_t at)
{
    return text.compare(at, 2, "//") == 0;
}

// The rest of the line, without a comment that follows the value: a "//"
// at the start or after a blank (a path's own "//" has no blank before it).
std::string readValueLine(StringParse& in)
{
    std::string line;
    in.readLine(line, 0);
    for (size_t at = 0; at < line.size(); ++at) {
        // For "a.tga // old" the "//" at 6 follows a blank, so the line becomes "a.tga" once
        // trailing blanks go. Trimming those first lets a closing quote be the last character,
        // which trim then removes.
        if (startsComment(line, at) && (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t')) {
            line.erase(at);
            const size_t end = line.find_last_not_of(" \t");
            line.erase(end == std::string::npos ? 0 : end + 1);
            break;
        }
    }
    trim(line, '"', '"');
    return line;
}

std::string readToken(StringParse& in)
{
    std::string token;
    in >> token;
    trim(token, '"', '"');
    return token;
}

void readTexture(StringParse& in, const std::string& folder, const ValveKey& key, ValveValues& values)
{
    std::string path = readValueLine(in);
    FileSystem::fixSlashes(path);
    // The texture path is the folder, then what removeDirectory leaves of the value, then the
    // key's extension.
    const std::string full = folder + FileSystem::removeDirectory(path.c_str()) + key.extension;
    // A texture descriptor cannot hold a quote in its path.
    if (full.find('"') == std::string::npos)
        values.textures[key.index] = full;
}

void readNumber(StringParse& in, const ValveKey& key, ValveValues& values)
{
    // The number starts at 1, so a token from which the scan converts nothing is stored as 1; a
    // token such as "inf" is later taken as unset.
    float number = 1.0f;
    StringFormat::scan(readToken(in).c_str(), "%f", &number);
    values.numbers[key.index] = number;
}

// So "0x10" is true, "0" false, and a token that is no number reads 0, false.
void readAlphaTest(StringParse& in, ValveValues& values)
{
    // As "%i" reads it (any base), without scanf's undefined overflow.
    values.alphaTest = std::strtol(readToken(in).c_str(), nullptr, 0) != 0;
}

void readColor(StringParse& in, const ValveKey& key, ValveValues& values)
{
    std::string line = readValueLine(in);
    // Brackets are optional: "[1 0.5 0.25]" and "1 0.5 0.25" read alike, as three floats from the
    // rest of the line.
    trim(line, '[', ']');
    StringParse components(line);
    float* color = values.colors[key.index];
    components >> color[0] >> color[1] >> color[2];
}

void readValue(StringParse& in, const std::string& folder, const ValveKey& key, ValveValues& values)
{
    switch (key.kind) {
    case VALUE_TEXTURE:
        readTexture(in, folder, key, values);
        break;
    case VALUE_NUMBER:
        readNumber(in, key, values);
        break;
    case VALUE_COLOR:
        readColor(in, key, values);
        break;
    case VALUE_ALPHA_TEST:
        readAlphaTest(in, values);
        break;
    case VALUE_DROPPED:
        readToken(in);
        break;
    }
}

const ValveKey* findKey(const std::string& token)
{
    for (const ValveKey& key : sKeys) {
        if (token == key.key)
            return &key;
    }
    return nullptr;
}

void readValues(const char* text, const std::string& folder, ValveValues& values)
{
    StringParse in(text);
    for (;;) {
        std::string token = readToken(in);
        // The loop ends when no further token can be read.
        if (!in)
            return;
        // ASCII lower-casing only, independent of the locale, so "$BaseTexture" finds
        // "$basetexture".
        std::transform(token.begin(), token.end(), token.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        // A token that starts with "//" drops the rest of its line; any token that is no key, such
        // as a shader name or a brace, is skipped alone.
        if (startsComment(token, 0)) {
            std::string comment;
            in.readLine(comment, 0);
        } else if (const ValveKey* key = findKey(token)) {
            readValue(in, folder, *key, values);
        }
    }
}

bool colorSet(const float* color)
{
    // All three components are checked, so a colour read with a "nan" component counts as unset as
    // well.
    return std::isfinite(color[0]) && std::isfinite(color[1]) && std::isfinite(color[2]);
}

void normalise(ValveValues& values)
{
    for (const auto& pair : sNormalisedPairs) {
        float* color = values.colors[pair[0]];
        float& scale = values.numbers[pair[1]];
        if (!std::isfinite(scale) || !colorSet(color))
            continue;
        // Colour (2, 1, 0.5) with scale 3 becomes (1, 0.5, 0.25) with scale 6, keeping colour
        // times scale. A colour already within 1, or a pair with either side unset, is left alone.
        const float m = std::max({color[0], color[1], color[2]});
        if (m <= 1.0f)
            continue;
        for (int c = 0; c < 3; ++c)
            color[c] /= m;
        scale *= m;
    }
}

// Lines are formatted into a growable buffer: "%f" of a large number runs
// to dozens of digits.
void writeFormatted(std::string& out, const char* format, ...) VESK_PRINTF_FORMAT(2, 3);

void writeFormatted(std::string& out, const char* format, ...)
{
    AutoBuffer<64, char> line;
    va_list arguments;
    va_start(arguments, format);
    // A failed format adds nothing to out.
    if (StringFormat::formatArgs(line, format, arguments))
        out += line.data;
    va_end(arguments);
}

// Values that are not finite stay unset: the material reader refuses them.
void writeField(std::string& out, const FieldLine& field, const ValveValues& values)
{
    switch (field.kind) {
    case VALUE_TEXTURE:
        // The path holds no quote, since readTexture refused such paths, so quoting it here keeps
        // it one token.
        if (!values.textures[field.index].empty())
            out += std::string(field.name) + " = @Tex file \"" + values.textures[field.index] + "\" @EndTex\n";
        break;
    case VALUE_NUMBER:
        // "%f" writes six decimals: 0.5 becomes "0.500000".
        if (std::isfinite(values.numbers[field.index]))
            writeFormatted(out, "%s = %f\n", field.name, double(values.numbers[field.index]));
        break;
    case VALUE_COLOR:
        if (colorSet(values.colors[field.index])) {
            const float* color = values.colors[field.index];
            writeFormatted(out, "%s = %f %f %f\n", field.name, double(color[0]), double(color[1]),
                           double(color[2]));
        }
        break;
    default:
        break;
    }
}

} // namespace

std::string ValveMaterial::translateValve(const char* text, const char* folder)
{
    ValveValues values;
    // Null text or folder read as empty; an empty text yields every block but transparency, each
    // with no field lines.
    readValues(text ? text : "", folder ? folder : "", values);
    normalise(values);
    std::string out;
    for (const Block& block : sBlocks) {
        if (block.onlyWithAlphaTest && !values.alphaTest)
            continue;
        out += block.header;
        for (const FieldLine& field : block.fields) {
            if (field.name)
                writeField(out, field, values);
        }
        out += "@End\n\n";
    }
    return out;
}

} // namespace vesk
