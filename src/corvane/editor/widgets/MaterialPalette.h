#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/gui/Control.h"
#include "corvane/gui/ControlCallback.h"
#include "corvane/platform/core/FreeName.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/RoomWait.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Texture.h"

namespace vesk {

class MaterialResource;
class MeshSceneObject;
class PostRender;
class PropertiesWindow;
class Scene;
class SceneRender;
class TextBox;
class TextureResource;

// The swatch grid of the material window: one cell for every material the
// resource cache holds, a rendered sphere over its name. It owns a small
// scene and a renderer pair used only for the swatches. A swatch is
// rendered when its entry is made, and the selected one again when its
// material's text changes, so editing one field costs one render.
class MaterialPalette : public Control
{
public:
    static constexpr float sCellWidth = 90.0f;
    static constexpr float sCellHeight = 106.0f;
    static constexpr float sMargin = 4.0f;
    static constexpr float sSwatchSize = 86.0f;
    static constexpr float sStripHeight = 16.0f;
    // Names at least this wide are shortened.
    static constexpr float sNameWidth = 84.0f;
    static constexpr uint16_t sRenderSize = 172;
    // Seconds between two looks at the selected swatch.
    static constexpr double sPreviewInterval = 0.125;
    static constexpr const char* sPreviewMeshPath = "data/mesh/sphere.mesh";
    static constexpr const char* sPreviewSkyPath = "data/sky/other/preview.cvsky";
    // Material texts are a few KiB; a larger file is not one.
    static constexpr int64_t sMaxMaterialBytes = 16 << 20;

    // One palette entry and its swatch.
    struct MaterialRef : public SmartReferenceObject
    {
        ~MaterialRef() override;

        float mX = 0.0f;
        float mY = 0.0f;
        cpr::Texture mPreviewTexture;
        cpr::FrameBuffer mPreviewFrameBuffer;
        std::string mName;
        SmartReference<MaterialResource> mMaterial;
        // Of the material text at the last swatch render.
        uint64_t mHash = 0;
        // The swatch's render, which the device may refuse in part or its
        // target for memory: then it is rendered again at a preview step
        // once there is room.
        RoomWait mWait;
    };

    explicit MaterialPalette(PropertiesWindow* properties);
    ~MaterialPalette() override;

    void setBounds(const GUIRect& bounds) override;
    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void animateSelf() override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;
    bool focusedInputKey(Input::Key key, const Input& input) override;
    bool dropFile(const char* path, float x, float y) override;

    // Adds an entry for every cache material no entry holds yet.
    void rebuildList(bool resize);
    // Lets go of every entry. The next rebuild reuses their render targets;
    // with keepSwatches (an undo or redo, which changes few materials) an
    // entry made for the same material text takes the old swatch as it is
    // instead of rendering it again, and every material goes back to the
    // place its name had in the list. Else the list starts anew, in key
    // order.
    void clearList(bool keepSwatches = false);
    void updatePreview(MaterialRef& entry);
    static uint64_t computeHash(const MaterialRef* entry);

    SmartReference<MaterialResource> getSelected() const;
    const char* getSelectedName() const;
    void selectByName(const char* name);
    void editSelected();
    void deleteSelected();

    // The material file's name up to its first '.', else that name with
    // the first free number from 2.
    bool importMaterial(const char* path);
    static bool exportMaterial(const SmartReference<MaterialResource>& material, const char* path);
    void getDragCoords(float& x, float& y) const;

    // The first name the pattern makes of 1, 2, 3 ... that the resource
    // cache does not hold: every material's name is a key of the cache.
    static std::string firstFreeName(const FreeName::Pattern& pattern);

    static void onRename(Control* sender, void* userData);
    // Escape in the rename box: it closes and the name stays.
    static void onRenameCancel(Control* sender, void* userData);
    // A name as shown under a swatch: whole, or cut to under sNameWidth
    // points with "..." at its end.
    static std::string shortenName(const Font& font, const char* name);

    const std::vector<SmartReference<MaterialRef>>& getEntries() const { return mMaterials; }
    int getSelectedIndex() const { return mSelected; }
    uint32_t getColumns() const { return mColumns; }
    TextBox* getRenameBox() const { return mRenameBox; }
    PropertiesWindow* getPropertiesWindow() const { return mPropertiesWindow; }
    bool isDragging() const { return mDragging; }
    const SmartReference<SceneRender>& getPreviewRender() const { return mPreviewRender; }
    const SmartReference<PostRender>& getPostRender() const { return mPostRender; }
    // Swatch renders since the palette was made.
    uint64_t getRenderCount() const { return mRenderCount; }

    ControlCallback mDragCallback;
    ControlCallback mDropCallback;
    ControlCallback mDeleteCallback;

private:
    bool validSelection() const { return mSelected >= 0 && mSelected < int(mMaterials.size()); }
    void layout();
    // The index of the name in mPlaces; its size when not there.
    size_t placeOf(const std::string& name) const;
    // Moves the name in mPlaces just after the other, or to the end.
    void place(const std::string& name, const std::string* after = nullptr);
    // An entry with its render target, holding no material yet.
    static SmartReference<MaterialRef> newEntry();
    // The entry's render target; false when the device refuses it.
    static bool createTarget(MaterialRef& entry);
    // The swatch of the entry's material into its target, made first when
    // missing; false without the target.
    bool renderPreview(MaterialRef& entry);
    // Lets go of the widgets that write into the selected material.
    void releaseFields();

    PropertiesWindow* mPropertiesWindow;
    bool mDragging = false;
    float mDragPosition[2] = {};
    float mGrabOffset[2] = {};
    TextBox* mRenameBox = nullptr;
    std::string mRenameText;
    SmartReference<Scene> mPreviewScene;
    MeshSceneObject* mPreviewMesh = nullptr;
    SmartReference<SceneRender> mPreviewRender;
    SmartReference<PostRender> mPostRender;
    SmartReference<TextureResource> mFrameSkin;
    SmartReference<TextureResource> mStripSkin;
    SmartReference<TextureResource> mHighlightSkin;
    SmartReference<TextureResource> mHighlightEmptySkin;
    double mNextPreviewTime = 0.0;
    uint32_t mColumns = 1;
    std::vector<SmartReference<MaterialRef>> mMaterials;
    int mSelected = -1;
    // The entries let go by clearList, for the rebuild.
    std::vector<SmartReference<MaterialRef>> mKeptSwatches;
    uint64_t mRenderCount = 0;
    bool mClearing = false;
    // The next rebuild follows an undo or redo.
    bool mReverting = false;
    // Every name listed since the list started anew, in the order listed,
    // also those deleted or renamed since, so that an undo or redo that
    // brings one back shows it where it was. A name listed again as new goes
    // to the end, as its entry does.
    std::vector<std::string> mPlaces;
};

} // namespace vesk
