// Arbitrary text translated as a Valve material file, the way the material
// library imports one. Whatever the text, the translation must be a material
// text the reader takes whole: every line a block header of a known slot and
// class, a block end, empty, or a field line of the block's class with a
// value the field reads.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "corvane/material/core/SubroutineRegistry.h"
#include "corvane/material/core/ValveMaterial.h"
#include "corvane/platform/core/StringParse.h"

namespace {

// How a field's value must read: a texture as one quoted path between "@Tex file" and "@EndTex", a
// number as one finite number, a colour as three.
enum ValueForm { FORM_TEXTURE, FORM_NUMBER, FORM_COLOR };

// One field the translation may write: the class whose block it belongs in, the name written
// before " = ", and the form its value must take.
struct FieldForm
{
    const char* className;
    const char* name;
    ValueForm form;
};

// The fields the translation may write, by class.
const FieldForm sFields[] = {
    {"SRSurfaceNormalMap", "Normal Map", FORM_TEXTURE},
    {"SRAlbedoDota", "Color Map", FORM_TEXTURE},
    {"SRAlbedoDota", "Mask 1", FORM_TEXTURE},
    {"SRAlbedoDota", "Detail Map", FORM_TEXTURE},
    {"SRAlbedoDota", "Fresnel Warp", FORM_TEXTURE},
    {"SRAlbedoDota", "Fresnel Color Warp", FORM_TEXTURE},
    {"SRAlbedoDota", "Detail Strength", FORM_NUMBER},
    {"SRDiffusionDota", "Diffuse Warp", FORM_TEXTURE},
    {"SRReflectivityDota", "Mask 2", FORM_TEXTURE},
    {"SRReflectivityDota", "Specular Exponent", FORM_NUMBER},
    {"SRReflectivityDota", "Specular Scale", FORM_NUMBER},
    {"SRReflectivityDota", "Specular Tint", FORM_COLOR},
    {"SRReflectivityDota", "Rim Light Scale", FORM_NUMBER},
    {"SRReflectivityDota", "Rim Light Tint", FORM_COLOR},
};

// The reason and the offending line go to standard error before the abort, so a crashing input
// shows which check it broke.
void fail(const char* why, const std::string& line)
{
    std::fprintf(stderr, "ValveMaterialFuzz: %s: \"%s\"\n", why, line.c_str());
    std::abort();
}

// Sets className to whatever follows "@Sub <slot> = " and is true only when the registry lists
// that class under that same slot; a class valid for another slot is refused.
bool knownHeader(const std::string& line, std::string& className)
{
    for (int slot = 0; slot < vesk::SLOT_COUNT; ++slot) {
        const std::string start = std::string("@Sub ") + vesk::SubroutineRegistry::sSlotNames[slot] + " = ";
        // A line shorter than the prefix compares unequal, so it is skipped instead of read past.
        if (line.compare(0, start.size(), start) != 0)
            continue;
        className = line.substr(start.size());
        for (int i = 0; i < vesk::SubroutineRegistry::sClassCount; ++i)
            if (vesk::SubroutineRegistry::sClasses[i].slot == slot &&
                className == vesk::SubroutineRegistry::sClasses[i].className)
                return true;
    }
    return false;
}

// Finite numbers, as many as asked, and nothing after them.
bool readsNumbers(const std::string& value, int count)
{
    vesk::StringParse in(value);
    for (int i = 0; i < count; ++i) {
        double number = NAN;
        if (!(in >> number) || !std::isfinite(number))
            return false;
    }
    // One more word must fail to extract, so "1 2" for a one-number field, or "0.5 x", is refused.
    std::string rest;
    return !(in >> rest);
}

bool readsTexture(const std::string& value)
{
    const std::string start = "@Tex file \"";
    const std::string end = "\" @EndTex";
    // The length check keeps the start and end markers from overlapping: a value must hold at
    // least their 20 characters together.
    if (value.size() < start.size() + end.size() || value.compare(0, start.size(), start) != 0 ||
        value.compare(value.size() - end.size(), end.size(), end) != 0)
        return false;
    // The path between the markers may hold no quote, so the value is a single quoted string and
    // nothing more.
    return value.substr(start.size(), value.size() - start.size() - end.size()).find('"') == std::string::npos;
}

// Only the first entry of the block's class with a matching "name = " prefix decides; a field line
// before any header has an empty className, matches no entry and fails.
bool knownField(const std::string& line, const std::string& className)
{
    for (const FieldForm& field : sFields) {
        const std::string start = std::string(field.name) + " = ";
        if (className != field.className || line.compare(0, start.size(), start) != 0)
            continue;
        const std::string value = line.substr(start.size());
        if (field.form == FORM_TEXTURE)
            return readsTexture(value);
        return readsNumbers(value, field.form == FORM_COLOR ? 3 : 1);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string out = vesk::ValveMaterial::translateValve(text.c_str(), "/p/heroes/");
    // With the text ending in '\n', the search below finds a newline for every line, so npos never
    // reaches substr or begin.
    if (!out.empty() && out.back() != '\n')
        fail("no line end at the end", out);
    std::string className;
    size_t begin = 0;
    while (begin < out.size()) {
        const size_t end = out.find('\n', begin);
        const std::string line = out.substr(begin, end - begin);
        // For "a\nb\n": "a" is cut from 0, begin becomes 2, "b" follows, begin becomes 4, the
        // size, and the loop ends.
        begin = end + 1;
        if (line.empty() || line == "@End")
            continue;
        // The class of the latest header stays in effect until the next header; "@End" does not
        // clear it.
        if (line.compare(0, 5, "@Sub ") == 0) {
            if (!knownHeader(line, className))
                fail("unknown block", line);
        } else if (!knownField(line, className)) {
            fail("not a field line of its class", line);
        }
    }
    return 0;
}
