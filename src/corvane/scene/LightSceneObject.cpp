/*
 * Keeps the object's Light registered with the scene while it is shown, copies the world transform
 * into it, and saves or loads it as a labelled block written after the base object's own fields;
 * write and read walk the same fields in the same order, so the two stay in step.
 */
#include "corvane/scene/LightSceneObject.h"

#include <string>

#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/scene/PickSphere.h"
#include "corvane/scene/Scene.h"
#include "cpr/src/TextureDesc.h"

namespace vesk {

namespace {

// Write and read use these same labels, so a field is only found under the label it was written
// with.
constexpr Serializer::FieldLabel sLightBlock = Serializer::makeLabel("LightSO");
constexpr Serializer::FieldLabel sTypeField = Serializer::makeLabel("type");
constexpr Serializer::FieldLabel sShadowField = Serializer::makeLabel("shadow");
constexpr Serializer::FieldLabel sRefineField = Serializer::makeLabel("refshad");
constexpr Serializer::FieldLabel sGelField = Serializer::makeLabel("geltex");
constexpr Serializer::FieldLabel sGelTilingField = Serializer::makeLabel("geltile");

// The float fields between "type" and "shadow", in the order of the file.
struct FloatField
{
    const char* label;
    uint32_t count;
    // Returns the address of the field's first float in the light it is given, so one table serves
    // every light; count floats are read or written from there.
    float* (*member)(Light&);
};

// VESK_MEMBER takes element 0 of an array member (color, 3 floats); VESK_SCALAR takes the address
// of a single float.
#define VESK_MEMBER(name) [](Light & l) -> float* { return &l.name[0]; }
#define VESK_SCALAR(name) [](Light & l) -> float* { return &l.name; }

// Both write and read walk this table in order, between the type and the shadow fields.
const FloatField sFloatFields[] = {
    {"color", 3, VESK_MEMBER(mColor)},          {"bright", 1, VESK_SCALAR(mBrightness)},
    {"size", 1, VESK_SCALAR(mSize)},            {"radius", 1, VESK_SCALAR(mRadius)},
    {"atten", 1, VESK_SCALAR(mAttenuation)},    {"spota", 1, VESK_SCALAR(mSpotAngle)},
    {"spotv", 1, VESK_SCALAR(mSpotVignette)},   {"spotvs", 1, VESK_SCALAR(mSpotSharpness)},
};

#undef VESK_SCALAR
#undef VESK_MEMBER

} // namespace

LightSceneObject::LightSceneObject(Scene* scene) : TransformSceneObject(scene), mLight(new Light())
{
    // Lights are placed on the sky or dragged, rarely by numbers.
    mTransformDrawerClosed = true;
    // The light is registered with the scene from construction; the destructor removes it, and
    // hideChanged takes it out and puts it back.
    mScene->addLight(mLight.get());
}

LightSceneObject::~LightSceneObject()
{
    mScene->removeLight(mLight.get());
}

void LightSceneObject::transformChanged()
{
    // The base runs first, then the new world transform is copied so the scene's light follows the
    // object.
    TransformSceneObject::transformChanged();
    mLight->mWorldMatrix = getWorldTransform();
}

void LightSceneObject::hideChanged()
{
    if (mHidden)
        mScene->removeLight(mLight.get());
    else
        mScene->addLight(mLight.get());
}

bool LightSceneObject::rayIntersect(const vect& origin, const vect& direction, float& distance,
                                    bool guidesHidden) const
{
    // A ray whose direction points the same way as its origin (dot product above zero) moves away
    // from the centre, so it is refused before the sphere test.
    if (guidesHidden || direction.dot(origin) > 0.0f)
        return false;
    return PickSphere::hit(origin, direction, distance);
}

bool LightSceneObject::write(Serializer& out) const
{
    // A failure in the base object's fields stops before the light block is begun.
    if (!SceneObject::write(out))
        return false;
    Light& light = *mLight;
    WriteBlock block(sLightBlock, out);
    block.write(sTypeField, &light.mType, 1);
    for (const FloatField& field : sFloatFields)
        block.write(Serializer::makeLabel(field.label), field.member(light), field.count);
    block.write(sShadowField, &light.mCastShadows, 1);
    block.write(sRefineField, &light.mContactRefinement, 1);
    // The gel is written only when set; reading treats a missing field as no gel.
    if (light.mGel) {
        const std::string gel = light.mGel->toStringDesc();
        block.write(sGelField, &gel, 1);
    }
    block.write(sGelTilingField, &light.mGelTiling, 1);
    // The result of write is whether the block could be committed.
    return block.commit();
}

void LightSceneObject::read(Serializer& in)
{
    SceneObject::read(in);
    Light& light = *mLight;
    ReadBlock block(sLightBlock, in);
    // When the field is missing or out of range, mType keeps the value it had.
    int32_t type = 0;
    // A type outside the three names no light model: it counts as missing.
    if (block.read(sTypeField, &type, 1) && type >= Light::LIGHT_DIRECTIONAL && type <= Light::LIGHT_POINT)
        light.mType = type;
    for (const FloatField& field : sFloatFields)
        block.readIntact(Serializer::makeLabel(field.label), field.member(light), field.count);
    block.readIntact(sShadowField, &light.mCastShadows, 1);
    block.readIntact(sRefineField, &light.mContactRefinement, 1);
    // The gel is always replaced: a file without one leaves the light without.
    std::string gel;
    block.read(sGelField, &gel, 1);
    // An empty description is used when the field is missing.
    light.mGel = TextureResource::createFromDesc(gel.c_str(), cpr::TextureDesc(), 0);
    block.readIntact(sGelTilingField, &light.mGelTiling, 1);
    checkChildTransforms();
}

} // namespace vesk
