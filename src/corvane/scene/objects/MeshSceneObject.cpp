/*
 * Keeps a MeshRenderable in the scene's list in step with the object. placeMesh drops the old
 * registration and buffer, takes the mesh and material, builds a device buffer and registers
 * again. Hiding removes the renderable, showing restores it through updateRegistration, and
 * transform changes carry the world matrix and bounds into it. placeGUI binds the renderable's
 * switches and tangent method to rows, and the tangent box rebuilds the mesh through
 * onChangeTangentSpace. write stores a "MeshSO" block followed by the mesh itself, and read takes
 * them back in that order, asking for a buffer only while the scene's RefusedBuffers allows it.
 */
#include "corvane/scene/objects/MeshSceneObject.h"

#include <cstdio>
#include <string>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/mesh/MeshEditor.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/PropertyRows.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

namespace {

constexpr Serializer::FieldLabel sMeshObjectBlock = Serializer::makeLabel("MeshSO");
constexpr Serializer::FieldLabel sTangentField = Serializer::makeLabel("tan");
constexpr Serializer::FieldLabel sCullField = Serializer::makeLabel("bcull");
constexpr Serializer::FieldLabel sShadowField = Serializer::makeLabel("shad");
constexpr Serializer::FieldLabel sHasMeshField = Serializer::makeLabel("hasMesh");
constexpr Serializer::FieldLabel sMaterialField = Serializer::makeLabel("matName");

} // namespace

MeshSceneObject::MeshSceneObject(Scene* scene) : TransformSceneObject(scene) {}

MeshSceneObject::~MeshSceneObject()
{
    mScene->removeMeshRenderable(&mRenderable);
}

cpr::CreateFailure MeshSceneObject::setMesh(const SmartReference<Mesh>& mesh,
                                            const SmartReference<MaterialResource>& material, int32_t tangentMethod)
{
    // Always asks for a buffer; a failure is logged here and the reason is passed back.
    const cpr::CreateFailure failure = placeMesh(mesh, material, tangentMethod, true);
    if (failure != cpr::CREATE_FAILURE_NONE)
        Log::error("could not create MeshBuffer!");
    return failure;
}

cpr::CreateFailure MeshSceneObject::placeMesh(const SmartReference<Mesh>& mesh,
                                              const SmartReference<MaterialResource>& material,
                                              int32_t tangentMethod, bool askForBuffer)
{
    // Unregisters first, so the scene's list never holds the renderable while its buffer and
    // material are being cleared.
    mScene->removeMeshRenderable(&mRenderable);
    mRenderable.mMeshBuffer = nullptr;
    mRenderable.mMaterial = nullptr;
    // The tangent method is stored even for a null mesh.
    mRenderable.mTangentMethod = tangentMethod;
    mMesh = mesh;
    // A null mesh counts as success and leaves the object with no material or buffer, and
    // therefore unregistered.
    if (!mesh)
        return cpr::CREATE_FAILURE_NONE;
    // The object keeps its material whatever becomes of the buffer: the
    // scene writes it with the object, and without it the next save or undo
    // step would lose it.
    mRenderable.mMaterial = material ? material : MaterialResource::create(nullptr, nullptr);
    // When no buffer is asked for, this preset value is returned, so that case reads as a refusal
    // for memory.
    cpr::CreateFailure failure = cpr::CREATE_FAILURE_OUT_OF_MEMORY;
    SmartReference<MeshBuffer> buffer =
        askForBuffer ? MeshBuffer::create(mesh, mRenderable.mMaterial, &failure) : nullptr;
    // On failure the object stays unregistered, because it was removed above.
    if (!buffer)
        return failure;
    mRenderable.mMeshBuffer = buffer;
    // The local bounds are set before transformChanged, which derives the world bounds from them.
    MeshEditor::computeBounds(mesh, mRenderable.mLocalBounds.min, mRenderable.mLocalBounds.max);
    updateRegistration();
    // Brings the world matrix and world bounds up to date for the new mesh.
    transformChanged();
    return cpr::CREATE_FAILURE_NONE;
}

void MeshSceneObject::updateRegistration()
{
    // All three are needed: a hidden object, or one lacking a material or buffer, stays out of the
    // list.
    if (!mHidden && mRenderable.mMaterial && mRenderable.mMeshBuffer)
        mScene->addMeshRenderable(&mRenderable);
}

void MeshSceneObject::transformChanged()
{
    TransformSceneObject::transformChanged();
    mRenderable.mWorldMatrix = getWorldTransform();
    // The bounds in world space follow the local box through the world matrix, so culling keeps
    // working after a move.
    mRenderable.mWorldBounds = mRenderable.mWorldMatrix * mRenderable.mLocalBounds;
}

void MeshSceneObject::hideChanged()
{
    if (mHidden)
        mScene->removeMeshRenderable(&mRenderable);
    else
        updateRegistration();
}

// guidesHidden is ignored, so a mesh can be picked whether the guides are shown or not.
bool MeshSceneObject::rayIntersect(const vect& origin, const vect& direction, float& distance, bool) const
{
    return MeshEditor::rayIntersect(mMesh, origin, direction, distance);
}

std::string MeshSceneObject::formatCount(uint64_t count)
{
    std::string digits = std::to_string(count);
    // Commas from the right, every three digits.
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    // Insertion works from the right, so the earlier positions stay valid. For example, "1234567"
    // becomes "1234,567" and then "1,234,567", and "123" is left unchanged.
    return digits;
}

void MeshSceneObject::placeGUI(AutoWindow* panel)
{
    TransformSceneObject::placeGUI(panel);
    PropertyRows rows(this);
    rows.checkBox("Cast Shadows", mRenderable.mCastShadows);
    rows.gap();
    rows.checkBox("Cull Back Faces", mRenderable.mCullBackFaces);
    rows.newRow();
    rows.listBox("Tangent Space",
                 {TangentGenerator::getMethodName(0), TangentGenerator::getMethodName(1),
                  TangentGenerator::getMethodName(2), TangentGenerator::getMethodName(3)},
                 &mRenderable.mTangentMethod, onChangeTangentSpace);
    rows.newRow();
    // The info drawer dereferences the buffer, so it is placed only when there is both a mesh and
    // a buffer.
    if (mMesh && mRenderable.mMeshBuffer)
        placeInfoDrawer(rows.getRows());
    rows.addDrawerTo(*panel, "Mesh");
}

void MeshSceneObject::placeInfoDrawer(AutoWindow& panel) const
{
    const MeshBuffer& buffer = *mRenderable.mMeshBuffer;
    // One megabyte here is 2^20 bytes.
    const double megabyte = 1048576.0;
    // VRAM is the sum of the vertex and index buffer sizes, added as doubles.
    const double bufferBytes =
        double(buffer.mVertexBuffer.getDesc().size) + double(buffer.mIndexBuffer.getDesc().size);
    PropertyRows rows(nullptr);
    const std::string counts = "Vertices:\t" + formatCount(mMesh->mVertexCount) + "\nTriangles:\t" +
                               formatCount(mMesh->mIndexCount / 3);
    rows.text(counts.c_str());
    rows.gap();
    char memory[96];
    std::snprintf(memory, sizeof(memory), "Memory:\t%.2f MB\nVRAM:\t%.2f MB", double(mMesh->getMemoryUse()) / megabyte,
                  bufferBytes / megabyte);
    rows.text(memory);
    rows.newRow();
    // Added to the "Mesh" rows, so "Info" appears inside the "Mesh" drawer.
    rows.addDrawerTo(panel, "Info", true, true)->getFont().setAlpha(0.9f);
}

void MeshSceneObject::onChangeTangentSpace(Control*, void* object)
{
    MeshSceneObject* self = static_cast<MeshSceneObject*>(object);
    // With no mesh there is nothing to rebuild.
    if (!self->mMesh)
        return;
    const int32_t method = self->mRenderable.mTangentMethod;
    SmartReference<Mesh> generated = TangentGenerator::create(method)->generate(self->mMesh);
    // A buffer the device refuses, for memory or not, leaves the object
    // without one (logged); the scene goes on as it was.
    if (generated)
        self->setMesh(generated, self->getMaterial(), method);
}

bool MeshSceneObject::write(Serializer& out) const
{
    // The "MeshSO" block is written even when the base write fails, and all three results are
    // combined.
    bool written = TransformSceneObject::write(out);
    WriteBlock block(sMeshObjectBlock, out);
    const bool hasMesh = bool(mMesh);
    block.write(sTangentField, &mRenderable.mTangentMethod, 1);
    block.write(sCullField, &mRenderable.mCullBackFaces, 1);
    block.write(sShadowField, &mRenderable.mCastShadows, 1);
    block.write(sHasMeshField, &hasMesh, 1);
    // A material without a key writes no name, and read then falls back to the default material.
    if (const char* key = Resource::findKey(mRenderable.mMaterial.get()))
        block.write(sMaterialField, &key, 1);
    // commit comes first in the expression, so it runs whatever the base returned.
    written = block.commit() && written;
    // The mesh blocks follow "MeshSO", the order that read expects.
    return hasMesh ? ModelLoader::writeMesh(out, mMesh) && written : written;
}

void MeshSceneObject::read(Serializer& in)
{
    TransformSceneObject::read(in);
    int32_t tangentMethod = mRenderable.mTangentMethod;
    bool hasMesh = false;
    std::string materialName;
    {
        ReadBlock block(sMeshObjectBlock, in);
        block.read(sTangentField, &tangentMethod, 1);
        block.read(sCullField, &mRenderable.mCullBackFaces, 1);
        block.read(sShadowField, &mRenderable.mCastShadows, 1);
        block.read(sHasMeshField, &hasMesh, 1);
        block.read(sMaterialField, &materialName, 1);
    }
    // A number no method has would leave the object's "Tangent Space" box
    // blank and its frame's reading unknown.
    if (!TangentGenerator::isMethod(tangentMethod)) {
        Log::error("mesh object \"%s\" names tangent method %d, which does not exist: it reads as \"%s\"",
                   mName.c_str(), int(tangentMethod),
                   TangentGenerator::getMethodName(TangentGenerator::TANGENT_METHOD_BUILTIN));
        tangentMethod = TangentGenerator::TANGENT_METHOD_BUILTIN;
    }
    mRenderable.mTangentMethod = tangentMethod;
    if (!hasMesh)
        return;
    const SmartReference<Mesh> mesh = ModelLoader::readMesh(in);
    if (!mesh) {
        // The object keeps its transform and settings but has no mesh, and the loss is noted under
        // its name.
        mScene->getPartsLeftOut().note("the mesh of", mName);
        return;
    }
    // A name that the material list did not bring gives the default material.
    SmartReference<MaterialResource> material =
        static_cast<MaterialResource*>(Resource::get(materialName.c_str(), MaterialResource::sType));
    // An empty name means none was written, so it is not recorded as lost.
    if (!material && !materialName.empty())
        mScene->getPartsLeftOut().note("the material of", mName);
    // A buffer the device refuses leaves this object without one; the read
    // logs them all at its end and knows, by its rule, whether it goes on
    // once memory ran out.
    RefusedBuffers& refused = mScene->getRefusedBuffers();
    // Once mayAsk turns false, placeMesh is not asked for a buffer and returns out-of-memory,
    // which is noted like any other refusal.
    refused.note(placeMesh(mesh, material, tangentMethod, refused.mayAsk()));
}

} // namespace vesk
