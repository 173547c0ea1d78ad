#pragma once

#include "corvane/platform/core/SmartReference.h"
#include "corvane/scene/objects/SceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "corvane/scene/sky/SkyRenderSettings.h"

namespace vesk {

class Control;
class LightSceneObject;
class Window;

// The scene's image-based sky; every scene has exactly one, built in. It
// switches skies, keeps their brightness and backdrop settings, turns the
// sky about the vertical axis and owns the sky lights: directional light
// children placed on the sky, which turn with it.
class SkyBoxSceneObject : public SceneObject
{
public:
    static constexpr uint32_t sType = fourCC("SKYO");
    static constexpr const char* sDefaultSkyPath = "data/sky/Garage.cvsky";
    static constexpr const char* sBlankSkyPath = "data/sky/other/blank.cvsky";
    // The editor's sky browser, installed by the editor at start: the scene
    // library never reaches into the editor itself.
    using BrowsePresetsHook = Window* (*)();

    explicit SkyBoxSceneObject(Scene* scene);

    uint32_t getType() const override { return sType; }
    void transformChanged() override;
    void hideChanged() override;
    // Drawers "Sky Light" and "Backdrop".
    void placeGUI(AutoWindow* panel) override;
    // "SkySO" after the base block, then the sky's own blocks when it is
    // stored inline.
    bool write(Serializer& out) const override;
    void read(Serializer& in) override;

    // The sky becomes the scene's active one even while the object is
    // hidden; the next change of the hidden state decides again.
    void setSkyBox(const SmartReference<SkyBoxResource>& sky);
    // False, with nothing changed, when no sky can be made.
    bool loadSkyBox(const char* path);
    bool importImage(const char* path);

    void clearLightChildren();
    // The sky light after previous (the first for null); null at the end.
    LightSceneObject* iterateLightChildren(const LightSceneObject* previous) const;
    float computeLightBrightness(float brightness) const { return brightness * mChildLightBrightness; }

    float getRotation() const { return mRotation; }
    // Degrees, wrapped into [0, 360); replaces the whole local transform.
    void setRotation(float degrees);
    const SkyRenderSettings& getRenderSettings() const { return mRenderSettings; }

    static void setBrowsePresetsHook(BrowsePresetsHook hook) { sBrowsePresetsHook = hook; }

    static void onImport(Control* sender, void* object);
    static void onBrowsePresets(Control* sender, void* object);
    static void onChangeBrightness(Control* sender, void* object);
    static void onChangeRotation(Control* sender, void* object);
    static void onRevertSelectiveBrightness(Control* sender, void* object);
    static void onApplySelectiveBrightness(Control* sender, void* object);

    SmartReference<SkyBoxResource> mSkyBox;
    SmartReference<SkyBoxResource> mBlankSkyBox;
    float mBrightness = 1.0f;
    float mChildLightBrightness = 1.0f;
    float mAppliedChildLightBrightness = 1.0f;
    float mBackdropBrightness = 1.0f;
    SkyRenderSettings mRenderSettings;
    float mRotation = 0.0f;
    float mSelectiveScale = 1.0f;
    float mSelectiveThreshold = 1.0f;
    float mAppliedScale = 1.0f;
    float mAppliedThreshold = 1.0f;

private:
    // Switches to the sky when there is one; true when it did.
    bool switchSkyBox(const SmartReference<SkyBoxResource>& sky);
    void changeBrightness();
    void applySelectiveBrightness();
    SmartReference<Control> makeSkyLightDrawer();
    SmartReference<Control> makeBackdropDrawer();

    static BrowsePresetsHook sBrowsePresetsHook;
};

} // namespace vesk
