#pragma once

#include <string>

#include "corvane/scene/mesh/Mesh.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "corvane/scene/objects/TransformSceneObject.h"
#include "cpr/src/CreateFailure.h"

namespace vesk {

// A mesh placed in the scene. Its renderable is in the scene's list exactly
// while the object is not hidden and has both a material and a buffer.
class MeshSceneObject : public TransformSceneObject
{
public:
    static constexpr uint32_t sType = fourCC("MSHO");

    explicit MeshSceneObject(Scene* scene);
    ~MeshSceneObject() override;

    uint32_t getType() const override { return sType; }

    // Takes the mesh with the material (the shared default for null) and
    // builds its buffer; a null mesh leaves the object without buffer and
    // material. A buffer that cannot be made, for whatever reason, leaves
    // the object without buffer but with its material, so that the scene is
    // still written whole; it is logged, and the result says so and whether
    // memory ran out.
    cpr::CreateFailure setMesh(const SmartReference<Mesh>& mesh, const SmartReference<MaterialResource>& material,
                               int32_t tangentMethod);
    // Only the material: the buffer's layouts do not depend on it.
    void setMaterial(const SmartReference<MaterialResource>& material) { mRenderable.mMaterial = material; }
    const SmartReference<MaterialResource>& getMaterial() const { return mRenderable.mMaterial; }
    const MeshRenderable* getRenderable() const { return &mRenderable; }

    void transformChanged() override;
    void hideChanged() override;
    const AxisBounds* getBounds() const override { return &mRenderable.mWorldBounds; }
    bool rayIntersect(const vect& origin, const vect& direction, float& distance, bool guidesHidden) const override;
    // The transform, then the "Mesh" drawer with an "Info" drawer of the
    // counts and sizes while there is something drawn.
    void placeGUI(AutoWindow* panel) override;
    bool write(Serializer& out) const override;
    void read(Serializer& in) override;

    // The tangent frame made again by the method now chosen, and the
    // buffer with it (user data: the object).
    static void onChangeTangentSpace(Control* sender, void* object);
    // Decimal with commas between groups of three digits: 1,234,567.
    static std::string formatCount(uint64_t count);

    SmartReference<Mesh> mMesh;
    MeshRenderable mRenderable;

private:
    // setMesh's steps without its log line. Not asked for a buffer, the
    // object keeps the mesh and material alone, as after a refusal.
    cpr::CreateFailure placeMesh(const SmartReference<Mesh>& mesh, const SmartReference<MaterialResource>& material,
                                 int32_t tangentMethod, bool askForBuffer);
    // Registers the renderable when it can be drawn and the object is shown.
    void updateRegistration();
    void placeInfoDrawer(AutoWindow& panel) const;
};

} // namespace vesk
