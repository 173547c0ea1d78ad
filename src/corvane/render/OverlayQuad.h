#pragma once

#include <cstdint>

#include "corvane/platform/resource/RoomWait.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/VertexLayout.h"

namespace cpr {
class Shader;
class Texture;
}

namespace vesk {

// The quad that screen overlays (guide icons, the logo) are drawn with: six
// float2 corners from (-1, -1) to (1, 1) in attribute 0, two
// counter-clockwise triangles, and the parameters every overlay shader
// has: "tImage", "uPosition", "uBasisX", "uBasisY" and "uColor". Each
// overlay renderer owns one, made against its shader; what the device
// refused (memory) is asked for again at a draw once there is room
// (RoomWait), so an overlay does not stay missing once the room is back.
class OverlayQuad
{
public:
    // False without a shader or when the device refuses.
    bool create(cpr::Shader* shader);
    // With the shader current: sets the parameters and draws the six
    // corners; nothing without a shader or while the device refuses.
    void draw(const float position[4], const float basisX[2], const float basisY[2], const float color[4],
              const cpr::Texture& image) const;

private:
    bool make() const;

    cpr::Shader* mShader = nullptr;
    mutable cpr::Buffer mBuffer;
    mutable cpr::VertexLayout mLayout;
    mutable RoomWait mWait;
    int16_t mImageParam = -1;
    int16_t mPositionParam = -1;
    int16_t mBasisXParam = -1;
    int16_t mBasisYParam = -1;
    int16_t mColorParam = -1;
};

} // namespace vesk
