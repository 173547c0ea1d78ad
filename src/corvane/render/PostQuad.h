#pragma once

#include <cstdint>

#include "corvane/platform/resource/RoomWait.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/VertexLayout.h"

namespace cpr {
class Shader;
}

namespace vesk {

// The quad every post pass draws: two triangles of corner numbers that the
// post vertex stage turns into the corners and texture coordinates the
// program is given. The post renderer owns it and lends it to depth of
// field; its layout is made against the first post program that built.
// Nothing is made before that need, and what memory refused then is asked
// for again at a need once there is room (RoomWait).
class PostQuad
{
public:
    // The whole target, as left, right, bottom and top in normalised device
    // coordinates.
    static constexpr float sFullRect[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
    // The vertex stage of every program that draws the quad.
    static constexpr const char* sVertexPath = "data/shader/post/post.vert";

    // Makes the corners' buffer and the layout against the shader, each
    // once made.
    void attach(const cpr::Shader& shader);
    bool ready() const { return mLayout.isCreated(); }
    // With the program current, whose corner uniforms are given: one quad
    // over the rectangle (normalised device coordinates).
    void draw(int16_t positions, int16_t texCoords, float left, float right, float bottom, float top) const;
    void draw(int16_t positions, int16_t texCoords, const float rect[4]) const;

private:
    cpr::Buffer mBuffer;
    cpr::VertexLayout mLayout;
    RoomWait mWait;
};

} // namespace vesk
