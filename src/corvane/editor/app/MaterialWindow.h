#pragma once

#include <string>

#include "corvane/editor/app/EditorModule.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

class AutoWindow;
class ListBox;
class MaterialPalette;
class MaterialResource;
class ScrollBox;
class SceneObject;

// The right column: the scene's material library as a palette of swatches,
// the selected material's fields below it, and the commands that make,
// import, export and apply materials. A swatch dropped on the outliner or
// on a mesh in the viewport gives that mesh the material.
class MaterialWindow : public EditorModule
{
public:
    explicit MaterialWindow(Editor* editor);
    ~MaterialWindow() override;

    void setBounds(const GUIRect& bounds) override;
    void sceneRevert() override;
    void sceneChanged() override;

    MaterialPalette* getPalette() const { return mPalette; }
    ListBox* getFileMenu() const { return mFileMenu; }

    static void onNewMaterial(Control* sender, void* userData);
    static void onDuplicateMaterial(Control* sender, void* userData);
    static void onImportMaterial(Control* sender, void* userData);
    static void onExportMaterial(Control* sender, void* userData);
    static void onAddPreset(Control* sender, void* userData);
    static void onApplyMaterial(Control* sender, void* userData);
    static void onMaterialDragHover(Control* sender, void* userData);
    static void onMaterialDrop(Control* sender, void* userData);
    static void onMaterialDelete(Control* sender, void* userData);

    // A mesh gets the material, and so does every mesh below the object.
    static void applyMaterialToObject(const SmartReference<SceneObject>& object,
                                      const SmartReference<MaterialResource>& material);

private:
    AutoWindow* mLayout;
    MaterialPalette* mPalette;
    ScrollBox* mPaletteScroll;
    ScrollBox* mPropertiesScroll;
    ListBox* mFileMenu;
    std::string mRevertSelection;
    // Set between a sceneRevert and the next sceneChanged: the same project
    // folder, so an unchanged text still shows the same swatch.
    bool mReverting = false;
};

} // namespace vesk
