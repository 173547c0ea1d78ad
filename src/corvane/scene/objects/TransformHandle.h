#pragma once

#include <cstdint>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/core/vect.h"
#include "corvane/scene/view/LineRender.h"

namespace vesk {

class SceneObject;
class View;

// The move-and-rotate gizmo of the 3D view: three arrows, three rings, a
// centre square that moves in the view plane and a view-facing ring. It keeps
// one size on screen. Picking is analytic for the arrows and the two
// view-facing parts and a counted march for the rings; an arrow seen nearly
// end-on and a ring seen nearly edge-on are drawn faint and take no press,
// and no drag step moves or turns the objects much further than the
// pointer travels. Its frame never
// carries a scale: a single object's frame is its world transform with the
// scale, shear and mirror taken out, and moves keep them in the object.
class TransformHandle
{
public:
    enum Part
    {
        PART_NONE,
        PART_MOVE_X,
        PART_MOVE_Y,
        PART_MOVE_Z,
        PART_ROTATE_X,
        PART_ROTATE_Y,
        PART_ROTATE_Z,
        PART_MOVE_VIEW,
        PART_ROTATE_VIEW,
        PART_COUNT
    };

    TransformHandle();

    // Keeps the transformable objects none of whose ancestors is given too;
    // a selection of several gets an unrotated frame at the centre of their
    // positions.
    void attach(const std::vector<SmartReference<SceneObject>>& objects);
    void detach();
    matrix getTransform() const;
    // Moves the attached objects so that the gizmo's frame becomes m, each
    // keeping its place and its own scale in the frame.
    void setTransform(const matrix& m);

    // rayDirection: a unit world direction from the view's eye. With
    // hoverOnly the part under the ray is only highlighted.
    bool grab(const View& view, const vect& rayDirection, bool hoverOnly);
    bool grabbed() const { return mGrabbed != PART_NONE; }
    void ungrab() { mGrabbed = PART_NONE; }
    // One step of the grabbed part from the previous ray to this one.
    void drag(const View& view, const vect& previousRayDirection, const vect& rayDirection);

    void draw(const View& view) const;

    std::vector<SmartReference<SceneObject>> mAttached;
    matrix mFrame;
    int mGrabbed = PART_NONE;
    int mHovered = PART_NONE;
    LineRender mLineRender;
    SmartReference<LineRender::Mesh> mMeshes[PART_COUNT];

private:
    // The whole gizmo's size in world units at the frame's centre c.
    static float getSize(const View& view, const vect& centre);
    void dragMove(const View& view, matrix& frame, const vect& d0, const vect& d1) const;
    void dragRotate(const View& view, matrix& frame, const vect& d0, const vect& d1) const;
    // A part that takes no press from this eye is drawn faint.
    void drawParts(const matrix& frame, const vect& eye, int first, int last, float size) const;
};

} // namespace vesk
