#include "corvane/scene/objects/DocumentSceneObject.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/WriteBlock.h"

namespace vesk {

namespace {

using Document = DocumentSceneObject;

constexpr Serializer::FieldLabel sDocumentBlock = Serializer::makeLabel("DocSO");
constexpr uint32_t sNoLimit = UINT32_MAX;

// How a field lies in the file; the member has the same bytes.
enum FieldKind
{
    FIELD_BOOL,
    FIELD_FLOAT,
    FIELD_UINT32,
    FIELD_INT32,
    FIELD_UINT64,
    FIELD_VECT,
};

struct DocumentField
{
    const char* label;
    FieldKind kind;
    uint32_t count;
    // The largest value kept on reading; a larger one counts as missing.
    // Counts that are shifted or squared must stay small.
    uint32_t limit;
    void* (*member)(Document&);
};

#define VESK_MEMBER(path) [](Document & d) -> void* { return &d.path; }

// "DocSO" in the order of the file.
const DocumentField sFields[] = {
    {"bgcolor", FIELD_VECT, 1, sNoLimit, VESK_MEMBER(mRenderOptions.mClearColor)},
    {"medIOR", FIELD_FLOAT, 1, sNoLimit, VESK_MEMBER(mRenderOptions.mRefractiveIndex)},
    {"drawWire", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mRenderOptions.mWireframe)},
    {"wireCol", FIELD_FLOAT, 4, sNoLimit, VESK_MEMBER(mRenderOptions.mWireColor)},
    {"occ", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mRenderOptions.mOcclusion)},
    {"occStr", FIELD_FLOAT, 1, sNoLimit, VESK_MEMBER(mRenderOptions.mOcclusionStrength)},
    {"occSize", FIELD_FLOAT, 1, sNoLimit, VESK_MEMBER(mRenderOptions.mOcclusionSize)},
    {"bigshad", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mRenderOptions.mHighResShadows)},
    {"ssrefl", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mRenderOptions.mLocalReflections)},
    {"logo", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mWatermark.mEnabled)},
    {"hideLogo", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mWatermark.mHideInViewport)},
    {"logoX", FIELD_FLOAT, 1, sNoLimit, VESK_MEMBER(mWatermark.mX)},
    {"logoY", FIELD_FLOAT, 1, sNoLimit, VESK_MEMBER(mWatermark.mY)},
    {"logoS", FIELD_UINT32, 1, 1, VESK_MEMBER(mWatermark.mScaleShift)},
    {"logoDark", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mWatermark.mDark)},
    {"logoColr", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mWatermark.mTwoTone)},
    {"sshotw", FIELD_UINT32, 1, sNoLimit, VESK_MEMBER(mCaptureWidth)},
    {"sshotsh", FIELD_UINT32, 1, sNoLimit, VESK_MEMBER(mCaptureHeight)},
    {"sshotsp", FIELD_UINT32, 1, 4, VESK_MEMBER(mCaptureSampling)},
    {"sshotfmt", FIELD_INT32, 1, sNoLimit, VESK_MEMBER(mCaptureFormat)},
    {"sshottra", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mCaptureTransparency)},
    {"ttmode", FIELD_INT32, 1, sNoLimit, VESK_MEMBER(mTurntableMode)},
    {"ttfrm", FIELD_INT32, 1, sNoLimit, VESK_MEMBER(mTurntableFrameRate)},
    {"ttdur", FIELD_FLOAT, 1, sNoLimit, VESK_MEMBER(mTurntableDuration)},
    {"ttdir", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mTurntableClockwise)},
    {"ttrat", FIELD_FLOAT, 3, sNoLimit, VESK_MEMBER(mTurntableRates)},
    {"3dmode", FIELD_INT32, 1, Document::STEREO_HMD, VESK_MEMBER(mStereoMode)},
    {"3dIPD", FIELD_FLOAT, 1, sNoLimit, VESK_MEMBER(mEyeSeparation)},
    {"3dswap", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mSwapEyes)},
    {"aamode", FIELD_INT32, 1, sNoLimit, VESK_MEMBER(mAntiAliasing)},
    {"resmode", FIELD_INT32, 1, sNoLimit, VESK_MEMBER(mResolutionMode)},
    {"retina", FIELD_BOOL, 1, sNoLimit, VESK_MEMBER(mRetina)},
    {"vpcam", FIELD_UINT64, 1, sNoLimit, VESK_MEMBER(mViewportCamera)},
};

#undef VESK_MEMBER

template <typename T>
void writeField(WriteBlock& block, const DocumentField& field, const void* member)
{
    block.write(Serializer::makeLabel(field.label), static_cast<const T*>(member), field.count);
}

// Read aside first, so that a field of the wrong size or out of range
// leaves the member whole.
template <typename T>
void readField(ReadBlock& block, const DocumentField& field, void* member)
{
    T values[4] = {};
    if (!block.read(Serializer::makeLabel(field.label), values, field.count))
        return;
    if constexpr (std::is_same_v<T, uint32_t>) {
        if (values[0] > field.limit)
            return;
    }
    std::memcpy(member, values, sizeof(T) * field.count);
}

struct FieldAccess
{
    void (*write)(WriteBlock&, const DocumentField&, const void*);
    void (*read)(ReadBlock&, const DocumentField&, void*);
};

// Signed fields are range-checked as unsigned, so negative values fail too.
const FieldAccess sAccess[] = {
    {writeField<bool>, readField<bool>},         {writeField<float>, readField<float>},
    {writeField<uint32_t>, readField<uint32_t>}, {writeField<uint32_t>, readField<uint32_t>},
    {writeField<uint64_t>, readField<uint64_t>}, {writeField<vect>, readField<vect>},
};

// One value of a field as text.
std::string valueText(FieldKind kind, const void* value)
{
    char text[64];
    switch (kind) {
    case FIELD_BOOL:
        return *static_cast<const bool*>(value) ? "true" : "false";
    case FIELD_FLOAT:
        std::snprintf(text, sizeof(text), "%g", double(*static_cast<const float*>(value)));
        break;
    case FIELD_UINT32:
        std::snprintf(text, sizeof(text), "%" PRIu32, *static_cast<const uint32_t*>(value));
        break;
    case FIELD_INT32:
        std::snprintf(text, sizeof(text), "%" PRId32, *static_cast<const int32_t*>(value));
        break;
    case FIELD_UINT64:
        std::snprintf(text, sizeof(text), "%" PRIu64, *static_cast<const uint64_t*>(value));
        break;
    case FIELD_VECT: {
        const vect& v = *static_cast<const vect*>(value);
        std::snprintf(text, sizeof(text), "%g %g %g %g", double(v.x), double(v.y), double(v.z), double(v.w));
        break;
    }
    }
    return text;
}

const size_t sKindSizes[] = {sizeof(bool), sizeof(float), sizeof(uint32_t), sizeof(int32_t), sizeof(uint64_t),
                             sizeof(vect)};

} // namespace

std::string DocumentSceneObject::settingsText() const
{
    std::string text;
    Document& self = const_cast<Document&>(*this);
    for (const DocumentField& field : sFields) {
        text += field.label;
        const char* value = static_cast<const char*>(field.member(self));
        for (uint32_t i = 0; i < field.count; ++i)
            text += " " + valueText(field.kind, value + i * sKindSizes[field.kind]);
        text += "\n";
    }
    return text;
}

bool DocumentSceneObject::write(Serializer& out) const
{
    if (!SceneObject::write(out))
        return false;
    WriteBlock block(sDocumentBlock, out);
    Document& self = const_cast<Document&>(*this);
    for (const DocumentField& field : sFields)
        sAccess[field.kind].write(block, field, field.member(self));
    return block.commit();
}

void DocumentSceneObject::read(Serializer& in)
{
    SceneObject::read(in);
    ReadBlock block(sDocumentBlock, in);
    for (const DocumentField& field : sFields)
        sAccess[field.kind].read(block, field, field.member(*this));
}

} // namespace vesk
