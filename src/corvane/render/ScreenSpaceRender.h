#pragma once

#include "corvane/platform/resource/RoomWait.h"
#include "corvane/platform/resource/ShaderProgram.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "corvane/platform/resource/ShaderResourceDesc.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/VertexLayout.h"

namespace vesk {

class SceneRender;
struct SceneRenderOptions;

// The scene renderer's full-screen steps: the block summary of the linear
// depth, the blur of the reflection mask, the gather and the composite of
// the reflected colour, and ambient occlusion. Each draws one triangle over
// its target from what the frame left in the owner's backing, with the
// owner's states. Owned by the SceneRender it draws for.
class ScreenSpaceRender
{
public:
    enum Program {
        PROGRAM_DEPTH_REDUCE,
        PROGRAM_REFLECTION_MASK_BLUR,
        PROGRAM_REFLECTION_GATHER,
        PROGRAM_REFLECTION_COMPOSITE,
        PROGRAM_OCCLUSION,
        PROGRAM_COUNT
    };
    static const ShaderProgramDesc sPrograms[PROGRAM_COUNT];

    // Taps of the occlusion kernel.
    static constexpr int sOcclusionTaps = 16;

    explicit ScreenSpaceRender(const SceneRender& owner);
    ScreenSpaceRender(const ScreenSpaceRender&) = delete;
    ScreenSpaceRender& operator=(const ScreenSpaceRender&) = delete;

    // The stream its draws use, unless made (SceneRender::createVertexStream).
    void createVertexStream();

    // The steps as SceneRender names them; the blur, the gather and the
    // occlusion say whether they drew: a program that could not be built
    // draws nothing.
    void reduceDepth() const;
    bool blurReflectionMask() const;
    bool gatherReflections() const;
    void addGatheredReflections() const;
    // Into the screen mask, with the options' strength and size, against
    // the current projection.
    bool renderOcclusion(const SceneRenderOptions& options) const;

    const ShaderProgram& getProgram(Program program) const { return mPrograms[program]; }

private:
    // Makes a program current: null, with nothing bound, when it could not
    // be built.
    const ShaderProgram* beginFullScreen(Program program) const;
    void drawFullScreen() const;

    const SceneRender& mOwner;
    ShaderProgram mPrograms[PROGRAM_COUNT];
    cpr::Buffer mBuffer;
    cpr::VertexLayout mLayout;
    RoomWait mWait;
};

} // namespace vesk
