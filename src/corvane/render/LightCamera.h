#pragma once

#include <vector>

#include "corvane/platform/core/matrix.h"

namespace vesk {

class AxisBounds;
class Frustum;
class Light;
struct MeshRenderable;

// The camera of one face of a light's shadow: the light frame (its
// camera-to-world transform, looking down its own -Z axis) and the
// projection over what the light reaches. A point light has six faces, a
// cube around its origin; spot and directional lights have one. A
// directional light's box is fitted to the world bounds of the scene's
// renderables, its frame's origin on the box's top face, so the depth
// along the light's axis starts at 0 above the highest of them.
class LightCamera
{
public:
    // The shadow map's clear value is this times the far distance: beyond
    // every receiver, so it reads as no shadow.
    static constexpr float sClearScale = 1.25f;

    static int getFaceCount(const Light& light);
    // Whether the light can light anything at all: every value finite, a
    // spot or point light with a radius above 0 and axes of some length, a
    // spot with an angle above 0, a directional light with a Z axis of some
    // length. Any other light gets no shadow map, mask or direct light.
    static bool reachesAnything(const Light& light);
    // Whether the box lies wholly outside one of the frustum's planes (its
    // corner farthest along the plane's normal is behind it).
    static bool isOutside(const Frustum& frustum, const AxisBounds& bounds);

    // The frame and projection of one face of a light that reaches
    // anything. False for a directional light over no renderable with
    // finite bounds: it has nothing to cover.
    bool setFace(const Light& light, int face, const std::vector<const MeshRenderable*>& renderables);
    // Pushes the projection and the light's view (the frame's inverse) on
    // the device's stacks and makes the model stack active; the caller pops
    // both (SceneRender::popCamera).
    void push() const;

    // Camera-to-world.
    matrix mFrame;
    // World-to-camera.
    matrix mView;
    bool mOrthographic = false;
    // Left, right, bottom and top of the orthographic box.
    float mBox[4] = {};
    float mFieldOfView = 90.0f;
    float mNear = 0.0f;
    float mFar = 1.0f;
};

} // namespace vesk
