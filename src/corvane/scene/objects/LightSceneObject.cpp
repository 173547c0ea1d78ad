/*
 * Keeps a scene light record in step with its object. The constructor registers the record with
 * the scene, hiding removes it, showing adds it back, and the destructor removes it. Each
 * transform change copies the world matrix into the record. placeGUI binds panel rows directly to
 * the record's fields, in three drawers. write and read store those fields in one "LightSO" block
 * after the base object's blocks, and the float fields share one table so that both directions
 * keep the same order.
 */
#include "corvane/scene/objects/LightSceneObject.h"

#include <string>

#include "corvane/scene/objects/BlockField.h"
#include "corvane/scene/view/PickSphere.h"
#include "corvane/scene/objects/PropertyRows.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/TextureDesc.h"

namespace vesk {

namespace {

// read finds each field by these labels, so changing a string makes files written before the
// change read that field as missing.
constexpr Serializer::FieldLabel sLightBlock = Serializer::makeLabel("LightSO");
constexpr Serializer::FieldLabel sTypeField = Serializer::makeLabel("type");
constexpr Serializer::FieldLabel sShadowField = Serializer::makeLabel("shadow");
constexpr Serializer::FieldLabel sRefineField = Serializer::makeLabel("refshad");
constexpr Serializer::FieldLabel sGelField = Serializer::makeLabel("geltex");
constexpr Serializer::FieldLabel sGelTilingField = Serializer::makeLabel("geltile");

using Field = BlockField<Light>;

// The float fields between "type" and "shadow", in the order of the file.
const Field sFloatFields[] = {
    Field::of<&Light::mColor>("color"),         Field::of<&Light::mBrightness>("bright"),
    Field::of<&Light::mSize>("size"),           Field::of<&Light::mRadius>("radius"),
    Field::of<&Light::mAttenuation>("atten"),   Field::of<&Light::mSpotAngle>("spota"),
    Field::of<&Light::mSpotVignette>("spotv"),  Field::of<&Light::mSpotSharpness>("spotvs"),
};

// A slider row over [minimum, maximum] of the light's panel.
struct LightSlider
{
    const char* label;
    float minimum;
    float maximum;
    float exponent;
    // A reference, not a copy, so the slider writes straight into the light's member.
    float& value;
};

// N is deduced from the braced list at each call site, and each slider gets its own row.
template <size_t N>
void placeSliders(PropertyRows& rows, const LightSlider (&sliders)[N])
{
    for (const LightSlider& row : sliders) {
        rows.slider(row.label, row.minimum, row.maximum, row.exponent, row.value);
        rows.newRow();
    }
}

} // namespace

LightSceneObject::LightSceneObject(Scene* scene) : TransformSceneObject(scene), mLight(new Light())
{
    // Lights are placed on the sky or dragged, rarely by numbers.
    mTransformDrawerClosed = true;
    // Registered before the object has a parent or a transform, so the renderer sees the light
    // from the moment it exists.
    mScene->addLight(mLight.get());
}

LightSceneObject::~LightSceneObject()
{
    mScene->removeLight(mLight.get());
}

void LightSceneObject::transformChanged()
{
    TransformSceneObject::transformChanged();
    // The record's matrix is the renderer's only view of where the light is, so it is refreshed on
    // every change.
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
    // The ray is refused when its start lies ahead of (0,0,0) along its direction. For example,
    // origin (0,0,5) with direction (0,0,1) gives a dot product of 5, so the ray is rejected
    // before the sphere test.
    if (guidesHidden || direction.dot(origin) > 0.0f)
        return false;
    return PickSphere::hit(origin, direction, distance);
}

void LightSceneObject::placeGUI(AutoWindow* panel)
{
    TransformSceneObject::placeGUI(panel);
    Light& light = *mLight;
    PropertyRows rows(this);
    // The box stores the chosen index in mType, so the order of the three names is the order of
    // their values.
    rows.listBox("Type", {"Directional", "Spot", "Point"}, &light.mType);
    rows.newRow();
    rows.checkBox("Cast Shadows", light.mCastShadows);
    rows.gap();
    rows.checkBox("Contact Refinement", light.mContactRefinement);
    rows.newRow();
    rows.slider("Brightness", 0.0f, 128.0f, 5.0f, light.mBrightness);
    rows.colorWell(light.mColor);
    rows.newRow();
    placeSliders(rows, {{"Radius", 0.0f, 1000.0f, 4.0f, light.mRadius},
                        {"Attenuation", 0.0f, 1.0f, 1.0f, light.mAttenuation},
                        {"Size / Softness", 0.0f, 20.0f, 5.0f, light.mSize}});
    // Closes the rows placed above into the "Light" drawer, and the same rows object then collects
    // the "Spot" sliders.
    rows.addDrawerTo(*panel, "Light");
    placeSliders(rows, {{"Spot Angle", 0.0f, 120.0f, 1.0f, light.mSpotAngle},
                        {"Spot Sharpness", 1.0f, 100.0f, 2.0f, light.mSpotSharpness},
                        {"Spot Vignette", 0.0f, 1.0f, 1.0f, light.mSpotVignette}});
    rows.addDrawerTo(*panel, "Spot");
    cpr::TextureDesc gelDesc;
    gelDesc.sRGB = true;
    // The gel image is treated as sRGB colour, gets mipmaps, and is reloaded when its file
    // changes.
    rows.textureBox("Image", light.mGel, gelDesc, TextureResource::FLAG_MAKE_MIPS | TextureResource::FLAG_WATCH_FILE);
    rows.newRow();
    placeSliders(rows, {{"Gel Tiling", 0.0f, 10.0f, 2.0f, light.mGelTiling}});
    rows.addDrawerTo(*panel, "Gel");
}

bool LightSceneObject::write(Serializer& out) const
{
    // If the base cannot be written, no "LightSO" block is started.
    if (!SceneObject::write(out))
        return false;
    Light& light = *mLight;
    WriteBlock block(sLightBlock, out);
    block.write(sTypeField, &light.mType, 1);
    Field::writeAll(block, sFloatFields, light);
    block.write(sShadowField, &light.mCastShadows, 1);
    block.write(sRefineField, &light.mContactRefinement, 1);
    // Without a gel no field is written, and read then finds none.
    if (light.mGel) {
        const std::string gel = light.mGel->toStringDesc();
        block.write(sGelField, &gel, 1);
    }
    block.write(sGelTilingField, &light.mGelTiling, 1);
    return block.commit();
}

void LightSceneObject::read(Serializer& in)
{
    SceneObject::read(in);
    Light& light = *mLight;
    ReadBlock block(sLightBlock, in);
    int32_t type = 0;
    // A type outside the three names no light model: it counts as missing.
    if (block.read(sTypeField, &type, 1) && type >= Light::LIGHT_DIRECTIONAL && type <= Light::LIGHT_POINT)
        light.mType = type;
    Field::readAll(block, sFloatFields, light);
    block.readIntact(sShadowField, &light.mCastShadows, 1);
    block.readIntact(sRefineField, &light.mContactRefinement, 1);
    // The gel is always replaced: a file without one leaves the light without.
    std::string gel;
    block.read(sGelField, &gel, 1);
    bool lost = false;
    light.mGel = TextureResource::createFromDesc(gel.c_str(), cpr::TextureDesc(), 0, &lost);
    // When createFromDesc sets lost, the scene's parts-left-out list records the gel under this
    // object's name.
    if (lost)
        mScene->getPartsLeftOut().note("the gel of", mName);
    block.readFinite(sGelTilingField, &light.mGelTiling, 1);
    checkChildTransforms();
}

} // namespace vesk
