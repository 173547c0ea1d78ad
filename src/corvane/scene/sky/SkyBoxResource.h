#pragma once

#include <cstdint>

#include "corvane/material/frame/SkyLight.h"
#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/resource/RoomWait.h"
#include "corvane/platform/resource/ShaderProgram.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "corvane/scene/sky/SkyRenderSettings.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/VertexLayout.h"

namespace vesk {

class Serializer;

// The image-based sky that lights and backs a scene: a background cube of
// any size, a 256 x 256 reflection cube with its mips, their textures, the
// reflection cube's spherical-harmonic light, and the shaders that draw it
// behind a view. Built from an image or read from a sky file; a sky opened
// by path is cached under it.
class SkyBoxResource : public SkyLight
{
public:
    static constexpr uint32_t sType = fourCC("SKYB");
    // The reflection cube's face size and level count.
    static constexpr uint32_t sReflectionSize = 256;
    static constexpr unsigned sReflectionLevels = 9;
    // The backdrop's programs by mode from the first drawn one, mode 1 at
    // index 0: the document's colour (mode 0) needs none.
    static constexpr int sBackdropProgramCount = SkyRenderSettings::BACKDROP_COUNT - 1;
    static const ShaderProgramDesc sBackdropPrograms[sBackdropProgramCount];
    // The blurred backdrop's sample spiral.
    static constexpr int sKernelSize = 32;

    SkyBoxResource();
    ~SkyBoxResource() override;

    // The sky cached under the path, else the file read and cached; null
    // when it cannot be opened or holds no whole sky (the light block with
    // finite light, and every image that block announces).
    static SmartReference<SkyBoxResource> create(const char* path);
    // A sky file's reflection cube and brightness alone, for a preview
    // without building the sky; null when the file cannot be opened, says
    // it has no reflection image or that image does not read.
    static SmartReference<Image> readReflectionImage(const char* path, float& brightness);
    // A sky read from the serializer's position; never null, not cached:
    // what does not read, or is not a finite number, keeps the defaults of
    // a new sky.
    static SmartReference<SkyBoxResource> create(Serializer& in);
    // A sky built from an image file (a cross, a panorama or a six-face
    // cube); null when it cannot be. Not cached.
    static SmartReference<SkyBoxResource> createFromImage(const char* path);
    // The same from an image in memory, which the sky may keep and change.
    static SmartReference<SkyBoxResource> createFromImage(SmartReference<Image> image);

    // Replaces the file only once the whole sky is written.
    bool write(const char* path) const;
    bool write(Serializer& out) const;

    // A null reflection keeps the reflection cube; a null background
    // shares the reflection cube. The textures are made anew from the
    // images, which may have changed.
    void setImages(SmartReference<Image> reflection, SmartReference<Image> background);
    // Makes what the device refused (memory) of the backdrop's quad and the
    // images' textures once there is room (RoomWait), only what is missing;
    // nothing once they are made. The renderer asks at each frame, so that
    // a sky made short of memory is drawn and lights the scene once there is
    // room, instead of staying without.
    void makeMissing();
    void computeSphereEncodings();
    // The copy textures are made from: half floats packed into 11-11-10
    // words where the device samples them, else the image itself.
    SmartReference<Image> compressFloat(SmartReference<Image> image) const;
    static uint32_t packHalfPixel(const uint16_t rgb[3]);
    void drawBackground(const SkyRenderSettings& settings);
    // Selective brightness: luminance above the threshold scaled about it.
    // The previous pair is undone first, so edits replace one another.
    void applyContrast(float threshold, float scale, float oldThreshold, float oldScale);
    void applyContrast(SmartReference<Image> image, float threshold, float scale, float oldThreshold,
                       float oldScale) const;

    // The blurred backdrop's 32 offsets, two per float4, and its LOD.
    static void buildSampleKernel(float blur, float kernel[sKernelSize * 2], float& lod);

    uint32_t getType() const override { return sType; }

    // Extra scale of the backdrop only.
    float mBackgroundBrightness = 1.0f;
    SmartReference<TextureResource> mBackgroundTexture;
    SmartReference<Image> mBackgroundImage;
    SmartReference<Image> mReflectionImage;
    SphereEncoding mSphereEncoding;

private:
    void createBackdrop();
    // The backdrop's vertices and layout, when the sky's program built.
    bool createQuad();
    bool texturesMissing() const;
    // The images' textures that are missing, the reflection image packed
    // once for those of it; true when none is missing.
    bool makeTextures();
    // The program of a drawn mode that built; null for the document's
    // colour, a mode out of range or a program that did not build.
    const ShaderProgram* backdropProgram(int mode) const;
    void setBackdropParams(const ShaderProgram& program, int mode, float brightness,
                           const SkyRenderSettings& settings);
    // A sky read as create does; whole tells whether the light block, its
    // light finite, and every image it announces were read.
    static SmartReference<SkyBoxResource> read(Serializer& in, bool& whole);

    ShaderProgram mBackdropPrograms[sBackdropProgramCount];
    cpr::Buffer mQuadBuffer;
    cpr::VertexLayout mQuadLayout;
    cpr::DepthStencilState mBackdropDepthState;
    RoomWait mQuadWait;
    RoomWait mTexturesWait;
};

} // namespace vesk
