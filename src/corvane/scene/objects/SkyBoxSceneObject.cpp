/*
 * Keeps the scene's sky resource and the settings around it, builds its editing panel, and stores
 * it in scene files. Switching skies (loadSkyBox, importImage, read) drops the directional light
 * children, makes the resource the scene's active sky and resets brightness and
 * selective-brightness state from it. Every brightness slider runs changeBrightness, which writes
 * the values into the resource and rescales each sky light by the change in sky brightness times
 * child-light brightness, with mAppliedChildLightBrightness holding the value last applied. write
 * stores a path when the sky has a cache key and an applied selective scale of 1, and otherwise
 * the whole sky after its block; read restores either and then lays the stored settings over it.
 */
#include "corvane/scene/objects/SkyBoxSceneObject.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/Drawer.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/TextBox.h"
#include "corvane/gui/Window.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxLightEditor.h"

namespace vesk {

namespace {

// The block and field labels shared by write and read; a field is found only under the label it
// was written with.
constexpr Serializer::FieldLabel sSkyBlock = Serializer::makeLabel("SkySO");
constexpr Serializer::FieldLabel sPathField = Serializer::makeLabel("skyPath");
constexpr Serializer::FieldLabel sFullDataField = Serializer::makeLabel("fullData");
constexpr Serializer::FieldLabel sBrightField = Serializer::makeLabel("bright");
constexpr Serializer::FieldLabel sLightBrightField = Serializer::makeLabel("liteBite");
constexpr Serializer::FieldLabel sModeField = Serializer::makeLabel("bgMode");
constexpr Serializer::FieldLabel sBlurField = Serializer::makeLabel("bgBlur");
constexpr Serializer::FieldLabel sBackdropBrightField = Serializer::makeLabel("bgBright");
constexpr Serializer::FieldLabel sRotationField = Serializer::makeLabel("rotY");

// Keeps brightness ratios defined.
constexpr float sMinBrightness = 1e-8f;
// Backdrop blur at start, inside the slider's 0 to 0.1 range.
constexpr float sDefaultBlur = 0.015f;
// Indexed by the backdrop mode.
constexpr const char* sBackdropModeNames[SkyRenderSettings::BACKDROP_COUNT] = {"Color", "Sky", "Blurred Sky",
                                                                               "Ambient Sky"};

// The busy cursor for the length of a scope, popped on every exit.
class BusyCursor
{
public:
    BusyCursor() { WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_BUSY); }
    ~BusyCursor() { WindowSystem::popMouseCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// One row: a slider over [minimum, maximum] with the curve's exponent and
// a text box, both on the value and both running the handler when set.
void addSliderRow(AutoWindow& panel, const char* label, float& value, float minimum, float maximum, float power,
                  ControlCallback::Handler handler, void* object)
{
    const SmartReference<Slider> slider = new Slider(label);
    slider->setRange(minimum, maximum);
    slider->setLogScale(power);
    slider->trackValue(value);
    // Slider and box share the float and the handler. With a null handler, as the selective rows
    // use, setting a control only changes the value.
    slider->mCallback = {handler, object};
    const SmartReference<TextBox> box = new TextBox(nullptr);
    box->setSmall(true);
    box->trackValue(value);
    box->mCallback = {handler, object};
    panel.addElement(slider.get());
    panel.addElement(box.get());
    // Ends the row.
    panel.addReturn(1);
}

SmartReference<Control> smallButton(const char* label, ControlCallback::Handler handler, void* object)
{
    const SmartReference<Button> button = new Button(label);
    button->setSmall(true);
    button->mCallback = {handler, object};
    return button.get();
}

// A drawer holding the panel, arranged first so that the drawer sizes to it.
SmartReference<Drawer> makeDrawer(const char* title, const SmartReference<AutoWindow>& panel)
{
    panel->arrangeElements();
    const SmartReference<Drawer> drawer = new Drawer(title);
    drawer->setContainedControl(panel.get());
    return drawer;
}

bool isSkyLight(const SceneObject& object)
{
    // A sky light is a light child of directional type; other children are left alone by iteration
    // and clearing.
    return object.getType() == LightSceneObject::sType &&
           static_cast<const LightSceneObject&>(object).mLight->mType == Light::LIGHT_DIRECTIONAL;
}

} // namespace

// Null until setBrowsePresetsHook is called; the Presets button then does nothing.
SkyBoxSceneObject::BrowsePresetsHook SkyBoxSceneObject::sBrowsePresetsHook = nullptr;

SkyBoxSceneObject::SkyBoxSceneObject(Scene* scene) : SceneObject(scene)
{
    mRenderSettings.mBlur = sDefaultBlur;
    // Kept for the hidden state: hideChanged makes it the scene's active sky.
    mBlankSkyBox = SkyBoxResource::create(sBlankSkyPath);
    // setSkyBox writes mScene->mActiveSky, so the object needs its scene from the start.
    setSkyBox(SkyBoxResource::create(sDefaultSkyPath));
}

void SkyBoxSceneObject::transformChanged()
{
    if (!mSkyBox)
        return;
    // The inverse world transform becomes the sky's light matrix, so turning the object turns the
    // sky's lighting.
    matrix inverse = getWorldTransform();
    inverse.invertAffine();
    mSkyBox->mLightMatrix = inverse;
}

void SkyBoxSceneObject::hideChanged()
{
    mScene->mActiveSky = mHidden ? mBlankSkyBox : mSkyBox;
}

void SkyBoxSceneObject::placeGUI(AutoWindow* panel)
{
    // The base controls first, then the two drawers, each on its own row.
    SceneObject::placeGUI(panel);
    panel->addElement(makeSkyLightDrawer());
    panel->addReturn(1);
    panel->addElement(makeBackdropDrawer());
    panel->addReturn(1);
}

SmartReference<Control> SkyBoxSceneObject::makeSkyLightDrawer()
{
    const SmartReference<AutoWindow> panel = new AutoWindow(nullptr);
    panel->addElement(smallButton("Image...", onImport, this));
    panel->addStretchSpace();
    panel->addElement(smallButton("Presets...", onBrowsePresets, this));
    panel->addReturn(1);
    // Both brightness sliders run changeBrightness, which works out the light rescale from the
    // pair.
    addSliderRow(*panel, "Brightness", mBrightness, 0.0f, 100.0f, 4.0f, onChangeBrightness, this);
    addSliderRow(*panel, "Child-Light Brightness", mChildLightBrightness, 0.0f, 100.0f, 4.0f, onChangeBrightness,
                 this);
    // The handler passes the value back through setRotation to wrap it.
    addSliderRow(*panel, "Rotation", mRotation, 0.0f, 360.0f, 1.0f, onChangeRotation, this);
    const SmartReference<SkyBoxLightEditor> editor = new SkyBoxLightEditor();
    // The editor keeps a plain pointer to this object.
    editor->setObject(this);
    panel->addElement(editor.get());
    panel->addReturn(1);

    const SmartReference<AutoWindow> selective = new AutoWindow(nullptr);
    // No handler: threshold and scale wait for Apply.
    addSliderRow(*selective, "Threshold", mSelectiveThreshold, 0.0f, 50.0f, 3.0f, nullptr, nullptr);
    addSliderRow(*selective, "Scale", mSelectiveScale, 0.0001f, 50.0f, 3.0f, nullptr, nullptr);
    selective->addStretchSpace();
    selective->addElement(smallButton("Revert", onRevertSelectiveBrightness, this));
    selective->addElement(smallButton("Apply", onApplySelectiveBrightness, this));
    selective->addReturn(1);
    const SmartReference<Drawer> selectiveDrawer = makeDrawer("Selective Brightness", selective);
    selectiveDrawer->setMinor(true);
    // Starts closed.
    selectiveDrawer->setOpen(false);
    panel->addElement(selectiveDrawer.get());
    panel->addReturn(1);
    return makeDrawer("Sky Light", panel).get();
}

SmartReference<Control> SkyBoxSceneObject::makeBackdropDrawer()
{
    const SmartReference<AutoWindow> panel = new AutoWindow(nullptr);
    const SmartReference<ListBox> mode = new ListBox("Mode");
    for (const char* item : sBackdropModeNames)
        mode->addItem(item);
    mode->trackValue(mRenderSettings.mMode);
    panel->addElement(mode.get());
    panel->addStretchSpace();
    // The colour picker appears only when the scene has a document; it edits the clear colour
    // through the address of its x component.
    if (DocumentSceneObject* document = mScene->mDocument) {
        const SmartReference<ColorPicker> color = new ColorPicker("Color");
        color->trackColor(&document->mRenderOptions.mClearColor.x);
        panel->addElement(color.get());
    }
    panel->addReturn(1);
    // Backdrop brightness reaches the resource through changeBrightness.
    addSliderRow(*panel, "Backdrop Brightness", mBackdropBrightness, 0.0f, 100.0f, 4.0f, onChangeBrightness, this);
    addSliderRow(*panel, "Backdrop Blur", mRenderSettings.mBlur, 0.0f, 0.1f, 2.0f, nullptr, nullptr);
    return makeDrawer("Backdrop", panel).get();
}

void SkyBoxSceneObject::setSkyBox(const SmartReference<SkyBoxResource>& sky)
{
    // Every brightness value is taken from the new sky, or 1 with none. Applied equals current, so
    // the next changeBrightness gives factor B*B / (B*B) = 1 and leaves the lights alone.
    mSkyBox = sky;
    mScene->mActiveSky = sky;
    mBrightness = sky ? sky->mBrightness : 1.0f;
    mChildLightBrightness = mBrightness;
    mAppliedChildLightBrightness = mBrightness;
    mBackdropBrightness = sky ? sky->mBackgroundBrightness : 1.0f;
    // Selective brightness back to the identity pair, as a new sky has none applied.
    mSelectiveScale = mSelectiveThreshold = mAppliedScale = mAppliedThreshold = 1.0f;
    // The new sky gets the light matrix of the current transform.
    transformChanged();
}

bool SkyBoxSceneObject::switchSkyBox(const SmartReference<SkyBoxResource>& sky)
{
    // A null sky changes nothing: the lights and the old sky stay.
    if (!sky)
        return false;
    // Old sky lights go first; they were placed on the old image.
    clearLightChildren();
    setSkyBox(sky);
    // Then asks the resource cache to clean SkyBoxResource entries.
    Resource::cleanCache(SkyBoxResource::sType, 1);
    return true;
}

bool SkyBoxSceneObject::loadSkyBox(const char* path)
{
    // The busy cursor shows while the sky loads and is popped on return.
    const BusyCursor busy;
    return switchSkyBox(SkyBoxResource::create(path));
}

bool SkyBoxSceneObject::importImage(const char* path)
{
    const BusyCursor busy;
    return switchSkyBox(SkyBoxResource::createFromImage(path));
}

void SkyBoxSceneObject::clearLightChildren()
{
    // Removes only sky lights, clearing each one's parent pointer before its reference leaves
    // mChildren.
    mChildren.erase(std::remove_if(mChildren.begin(), mChildren.end(),
                                   [](const SmartReference<SceneObject>& child) {
                                       if (!isSkyLight(*child))
                                           return false;
                                       child->mParent = nullptr;
                                       return true;
                                   }),
                    mChildren.end());
}

LightSceneObject* SkyBoxSceneObject::iterateLightChildren(const LightSceneObject* previous) const
{
    // With null, the first sky light is returned. Otherwise children are skipped up to previous
    // and the next sky light after it is returned. A previous that is not a child gives null, and
    // each step scans from the start.
    bool passed = previous == nullptr;
    for (const SmartReference<SceneObject>& child : mChildren) {
        if (passed && isSkyLight(*child))
            return static_cast<LightSceneObject*>(child.get());
        if (child.get() == previous)
            passed = true;
    }
    return nullptr;
}

void SkyBoxSceneObject::setRotation(float degrees)
{
    // Wrapped in double: -30 gives 330 and 720 gives 0.
    double wrapped = std::fmod(static_cast<double>(degrees), 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    // 360 - epsilon in double can round to 360 in float.
    mRotation = static_cast<float>(wrapped);
    // -1e-7 wraps to 359.9999999, which rounds to 360 as a float, so that case becomes 0.
    if (mRotation >= 360.0f)
        mRotation = 0.0f;
    // The local transform becomes a pure rotation about axis 1; any other part of it is lost.
    mLocalMatrix = matrix();
    mLocalMatrix.setRotation(mRotation, 1);
    // Passes the change on to the children, so sky lights turn with the sky.
    checkChildTransforms();
}

void SkyBoxSceneObject::changeBrightness()
{
    if (!mSkyBox)
        return;
    // A floor above zero keeps the ratio below defined.
    mBrightness = std::max(mBrightness, sMinBrightness);
    const float old = mSkyBox->mBrightness;
    mSkyBox->mBrightness = mBrightness;
    mSkyBox->mBackgroundBrightness = mBackdropBrightness;
    // Old total is old sky brightness times the child-light brightness last applied. Sky 2 and
    // applied 1 give 2; moving the child slider to 3 gives factor 2 * 3 / 2 = 3, and every sky
    // light triples.
    const float previous = old * mAppliedChildLightBrightness;
    mAppliedChildLightBrightness = mChildLightBrightness;
    const float factor =
        std::max(mBrightness * mChildLightBrightness, sMinBrightness) / std::max(previous, sMinBrightness);
    for (LightSceneObject* light = iterateLightChildren(nullptr); light; light = iterateLightChildren(light))
        light->mLight->mBrightness *= factor;
}

void SkyBoxSceneObject::applySelectiveBrightness()
{
    const BusyCursor busy;
    if (mSkyBox)
        mSkyBox->applyContrast(mSelectiveThreshold, mSelectiveScale, mAppliedThreshold, mAppliedScale);
    // The applied pair is recorded even with no sky.
    mAppliedThreshold = mSelectiveThreshold;
    mAppliedScale = mSelectiveScale;
}

void SkyBoxSceneObject::onImport(Control*, void* object)
{
    std::vector<std::string> paths;
    // Only the first chosen path is used; a cancelled dialog or no paths does nothing.
    if (FileSystem::fileOpen(paths, FileType::IMAGE_ALL, false) && !paths.empty())
        static_cast<SkyBoxSceneObject*>(object)->importImage(paths.front().c_str());
}

void SkyBoxSceneObject::onBrowsePresets(Control*, void*)
{
    if (!sBrowsePresetsHook)
        return;
    // The hook may give no window; then nothing is shown.
    if (Window* browser = sBrowsePresetsHook())
        browser->setHidden(false);
}

void SkyBoxSceneObject::onChangeBrightness(Control*, void* object)
{
    static_cast<SkyBoxSceneObject*>(object)->changeBrightness();
}

void SkyBoxSceneObject::onChangeRotation(Control*, void* object)
{
    SkyBoxSceneObject* sky = static_cast<SkyBoxSceneObject*>(object);
    // Re-applies the slider's value so it is wrapped and the transform rebuilt.
    sky->setRotation(sky->mRotation);
}

void SkyBoxSceneObject::onRevertSelectiveBrightness(Control*, void* object)
{
    SkyBoxSceneObject* sky = static_cast<SkyBoxSceneObject*>(object);
    // Reverting applies the identity pair (1, 1).
    sky->mSelectiveScale = sky->mSelectiveThreshold = 1.0f;
    sky->applySelectiveBrightness();
}

void SkyBoxSceneObject::onApplySelectiveBrightness(Control*, void* object)
{
    static_cast<SkyBoxSceneObject*>(object)->applySelectiveBrightness();
}

bool SkyBoxSceneObject::write(Serializer& out) const
{
    if (!SceneObject::write(out))
        return false;
    // Decided by the pair applied to the images, not by the slider: a scale
    // moved back to 1 without applying leaves the images edited.
    const char* key = mSkyBox && mAppliedScale == 1.0f ? Resource::findKey(mSkyBox.get()) : nullptr;
    // Without any sky there is nothing to store: neither a path nor an
    // inline sky, and reading keeps the sky the object was built with.
    const bool fullData = mSkyBox && !key;
    // With a sky, its own brightness is stored.
    const float bright = mSkyBox ? mSkyBox->mBrightness : mBrightness;
    WriteBlock block(sSkyBlock, out);
    if (key) {
        const std::string path = key;
        // A path only when the sky has a key.
        block.write(sPathField, &path, 1);
    }
    block.write(sFullDataField, &fullData, 1);
    block.write(sBrightField, &bright, 1);
    block.write(sLightBrightField, &mChildLightBrightness, 1);
    block.write(sModeField, &mRenderSettings.mMode, 1);
    block.write(sBlurField, &mRenderSettings.mBlur, 1);
    block.write(sBackdropBrightField, &mBackdropBrightness, 1);
    block.write(sRotationField, &mRotation, 1);
    // A failed commit stops before any inline sky is written.
    if (!block.commit())
        return false;
    // The inline sky follows the block; read takes it from the stream in the same order.
    return !fullData || mSkyBox->write(out);
}

void SkyBoxSceneObject::read(Serializer& in)
{
    SceneObject::read(in);
    // Defaults for fields that are missing.
    float bright = 1.0f, lightBright = 1.0f, backdropBright = 1.0f;
    bool fullData = false;
    std::string path;
    bool hasPath = false;
    {
        ReadBlock block(sSkyBlock, in);
        // Whether a path was stored decides whether one is loaded.
        hasPath = block.read(sPathField, &path, 1);
        block.read(sFullDataField, &fullData, 1);
        // One value that is not a number would black out the sky, its
        // lights and the lit model with them.
        block.readFinite(sBrightField, &bright, 1);
        block.readFinite(sLightBrightField, &lightBright, 1);
        int32_t mode = 0;
        // A mode outside the list names no backdrop: it counts as missing.
        if (block.read(sModeField, &mode, 1) && mode >= 0 && mode < SkyRenderSettings::BACKDROP_COUNT)
            mRenderSettings.mMode = mode;
        block.readFinite(sBlurField, &mRenderSettings.mBlur, 1);
        block.readFinite(sBackdropBrightField, &backdropBright, 1);
        block.readFinite(sRotationField, &mRotation, 1);
    }
    if (hasPath) {
        setSkyBox(SkyBoxResource::create(path.c_str()));
        // A path that makes no sky is noted and the default sky loaded instead.
        if (!mSkyBox) {
            mScene->getPartsLeftOut().note("the sky", path);
            setSkyBox(SkyBoxResource::create(sDefaultSkyPath));
        }
    }
    if (fullData) {
        // The inline sky is read straight after the block; if it fails mSkyBox stays null and that
        // is noted.
        setSkyBox(SkyBoxResource::create(in));
        if (!mSkyBox)
            mScene->getPartsLeftOut().note("the sky stored in the file");
    }
    // Setting a sky takes its own settings; the stored ones win over them.
    if (hasPath || fullData) {
        // With no sky only the object's own values are set.
        if (mSkyBox)
            mSkyBox->mBrightness = bright;
        mBrightness = bright;
        mChildLightBrightness = mAppliedChildLightBrightness = lightBright;
        if (mSkyBox)
            mSkyBox->mBackgroundBrightness = backdropBright;
        mBackdropBrightness = backdropBright;
    }
    // Light matrix and brightness are re-applied; with matching applied values the factor is 1 and
    // the lights keep their stored brightness.
    transformChanged();
    changeBrightness();
}

} // namespace vesk
