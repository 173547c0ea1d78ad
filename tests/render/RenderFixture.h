#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/mesh/Mesh.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/FrameBuffer.h"
#include "support/GLTest.h"
#include "support/Picture.h"

namespace corvane_test {

// The fixture of renderer tests: a full renderer, an empty scene (cleared:
// no tree, no sky) that a test fills in code, and options for a 96 x 64 view from
// (0, 0, 5) down -Z with the backdrop off. Meshes are render records the
// fixture owns. Resources stay cached until the process ends: llvmpipe
// loses track of memory when a sky whose backdrop it drew is deleted while
// the context lives, and LeakSanitizer would report it. When a test fails
// (or CORVANE_KEEP_PICTURES is set), the last rendered colour is written as
// a PNG beside the test log.
class RenderGL : public GLTest
{
protected:
    static constexpr int sWidth = 96;
    static constexpr int sHeight = 64;
    static constexpr float sEyeDistance = 5.0f;
    static constexpr const char* sPreviewSkyPath = "data/sky/other/preview.cvsky";
    static constexpr const char* sBlankSkyPath = "data/sky/other/blank.cvsky";

    void SetUp() override;
    void TearDown() override;

    // A square of the given half size in the xy plane, facing +z, with
    // texture coordinates, a flat tangent frame and its four edges and one
    // diagonal as wireframe.
    static vesk::SmartReference<vesk::Mesh> square(float halfSize);
    // The preview mesh: a unit sphere.
    static vesk::SmartReference<vesk::Mesh> sphere();
    // A material from its text, cached under the name.
    static vesk::SmartReference<vesk::MaterialResource> material(const char* name, const char* text);
    // A render record of the mesh with the material (the default one for
    // null) at the world matrix, registered with the scene.
    vesk::MeshRenderable& addMesh(const vesk::SmartReference<vesk::Mesh>& mesh,
                                  vesk::SmartReference<vesk::MaterialResource> material = nullptr,
                                  const vesk::matrix& world = vesk::matrix());
    static vesk::matrix translation(float x, float y, float z);

    // One frame of the scene with mOptions; the colour is read back.
    void render();
    // The colour of the last frame, or the backing's linear depth (R) and
    // normals (RG).
    Picture colour() const;
    Picture linearDepth() const;
    Picture normals() const;

    vesk::SmartReference<vesk::SceneRender> mRenderer;
    vesk::SmartReference<vesk::Scene> mScene;
    vesk::SceneRenderOptions mOptions;
    std::vector<std::unique_ptr<vesk::MeshRenderable>> mMeshes;

private:
    bool mRendered = false;
};

} // namespace corvane_test
