#include "corvane/scene/view/PostEffect.h"

#include "corvane/platform/core/StringParse.h"

namespace vesk {

namespace {

// One line of the preset text: the key and the member it names. Exactly one
// of the three members is set; the table's order is the text's.
struct PostEffectKey
{
    const char* key;
    int PostEffect::*integer;
    float PostEffect::*number;
    vect PostEffect::*color;
};

constexpr PostEffectKey kKeys[] = {
    {"toneMap", &PostEffect::mToneMap, nullptr, nullptr},
    {"brightness", nullptr, nullptr, &PostEffect::mBrightness},
    {"contrast", nullptr, nullptr, &PostEffect::mContrast},
    {"bias", nullptr, nullptr, &PostEffect::mBias},
    {"saturation", nullptr, nullptr, &PostEffect::mSaturation},
    {"sharpen", nullptr, &PostEffect::mSharpen, nullptr},
    {"sharpenLimit", nullptr, &PostEffect::mSharpenLimit, nullptr},
    {"bloomColor", nullptr, nullptr, &PostEffect::mBloomColor},
    {"bloomSize", nullptr, &PostEffect::mBloomSize, nullptr},
    {"vignette", nullptr, nullptr, &PostEffect::mVignette},
    {"vignetteCurve", nullptr, &PostEffect::mVignetteCurve, nullptr},
    {"grain", nullptr, &PostEffect::mGrain, nullptr},
    {"grainSharpness", nullptr, &PostEffect::mGrainSharpness, nullptr},
};

// Component by component, so that a text cut inside a colour keeps the
// components it did give. A number that does not read fails the stream,
// which ends the parse; one that is not finite keeps its default.
void readColor(StringParse& in, vect& color, const char* key)
{
    for (float* component : {&color.x, &color.y, &color.z, &color.w})
        if (!in.readFinite(component, 1, key) && in.fail())
            return;
}

void readValue(StringParse& in, PostEffect& effect, const PostEffectKey& entry)
{
    if (entry.integer)
        in >> effect.*entry.integer;
    else if (entry.number)
        in.readFinite(&(effect.*entry.number), 1, entry.key);
    else
        readColor(in, effect.*entry.color, entry.key);
}

const PostEffectKey* findKey(const std::string& token)
{
    for (const PostEffectKey& entry : kKeys)
        if (token == entry.key)
            return &entry;
    return nullptr;
}

} // namespace

PostEffect::PostEffect()
{
    reset();
}

void PostEffect::reset()
{
    mToneMap = 0;
    mBrightness = vect(1.0f, 1.0f, 1.0f, 1.0f);
    mContrast = vect(1.0f, 1.0f, 1.0f, 1.0f);
    mBias = vect(1.0f, 1.0f, 1.0f, 0.5f);
    mSaturation = vect(1.0f, 1.0f, 1.0f, 1.0f);
    mSharpen = 0.0f;
    mSharpenLimit = 0.23f;
    mBloomColor = vect(1.0f, 1.0f, 1.0f, 0.0f);
    mBloomSize = 0.0625f;
    mVignette = vect(0.0f, 0.0f, 0.0f, 0.0f);
    mVignetteCurve = 0.0f;
    mGrain = 0.04f;
    mGrainSharpness = 1.0f;
}

bool PostEffect::toString(std::string& out) const
{
    StringParse text;
    for (const PostEffectKey& entry : kKeys) {
        text << entry.key << ' ';
        if (entry.integer)
            text << this->*entry.integer;
        else if (entry.number)
            text << this->*entry.number;
        else
            text << this->*entry.color;
        text << "\r\n";
    }
    out = text.str();
    return true;
}

bool PostEffect::fromString(const std::string& text, const char* source)
{
    reset();
    StringParse in(text, source);
    std::string token;
    while (in >> token && !token.empty()) {
        if (const PostEffectKey* entry = findKey(token))
            readValue(in, *this, *entry);
    }
    return true;
}

} // namespace vesk
