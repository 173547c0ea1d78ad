#pragma once

#include "corvane/gui/Control.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

class LightSceneObject;
class SkyBoxSceneObject;

// The sky as a latitude-longitude panorama with an icon on each sky light:
// a left press on an empty spot adds a light there, a left drag moves one
// (taking its colour and brightness from the sky under it), a right press
// deletes one. Dropped images become the sky. The object and the dragged
// light are plain pointers: the editor lives in the object's own panel.
class SkyBoxLightEditor : public Control
{
public:
    SkyBoxLightEditor();
    ~SkyBoxLightEditor() override;

    // Three quarters as high as wide.
    void setBounds(const GUIRect& bounds) override;
    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void animateSelf() override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;
    // Takes image files; a scene file goes on to the parents.
    bool dropFile(const char* path, float x, float y) override;

    void setObject(SkyBoxSceneObject* object);
    // The sky light at a window point, or at panorama coordinates (0 to 1,
    // u from -X round through -Z, v from straight down); null for none.
    LightSceneObject* selectXY(float x, float y) const;
    LightSceneObject* selectUV(float u, float v) const;
    // Where a sky light sits on the panorama.
    void findLatLongCoords(const LightSceneObject* light, float& u, float& v) const;

private:
    LightSceneObject* addLight();
    bool holdsSkyLight(const LightSceneObject* light) const;
    float iconWidth() const;
    float iconHeight() const;

    SkyBoxSceneObject* mObject = nullptr;
    SmartReference<Image> mSkyImage;
    LightSceneObject* mDraggedLight = nullptr;
    SmartReference<TextureResource> mLightIcon;
};

} // namespace vesk
