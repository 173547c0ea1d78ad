#include "corvane/scene/objects/TransformHandle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "corvane/platform/core/AffineParts.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/View.h"
#include "corvane/scene/objects/SceneObject.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Axis colours X, Y, Z, then the colour of the two view-facing parts.
constexpr uint8_t sColors[4][4] = {{255, 10, 10, 255}, {10, 175, 10, 255}, {15, 15, 255, 255}, {32, 32, 32, 255}};
constexpr float kHighlight[3] = {1.0f, 1.0f, 0.0f};

constexpr float kArrowSide = 0.03125f;
constexpr float kThinSide = 0.0078125f;
constexpr unsigned kRingSegments = 64;
// The rings' march: 2 (G + H) / (0.05 H) steps with H = 0.08 G.
constexpr unsigned kRingSteps = 540;
// An arrow closer than 6 degrees to the line of sight, or a ring whose plane
// is, shows too little on screen to be dragged along: a pixel there is a
// long way along the part. Such a part is drawn faint and takes no press.
constexpr float kGrazingSine = 0.104528463f;
constexpr float kFaintStrength = 0.25f;
// A drag step moves or turns the part at most this many times the pointer's
// travel at its depth (around its centre for a turn): twice what keeps the
// pressed point under the pointer on the steepest part that takes a press,
// so the part follows wherever it can and is never thrown off.
constexpr float kMostStepGain = 2.0f / kGrazingSine;

vect point(const vect& v)
{
    return vect(v.x, v.y, v.z, 1.0f);
}

vect direction(const vect& v)
{
    return vect(v.x, v.y, v.z, 0.0f);
}

vect translationOf(const matrix& m)
{
    return vect(m[12], m[13], m[14], 1.0f);
}

vect eyeOf(const View& view)
{
    return translationOf(view.mTransform);
}

// The frame's inverse; false for a frame that has none.
bool inverseOf(const matrix& m, matrix& out)
{
    out = m;
    return out.invert() && out.isFinite();
}

// Segments on a circle about axis k: component (k + 1) mod 3 holds
// r cos(theta), component (k + 2) mod 3 r sin(theta); directions follow the
// circle's tangent.
LineRender::MeshDesc arc(unsigned k, float radius, float startRadians, float stepRadians, unsigned segments,
                         float side, const uint8_t* color)
{
    auto vertexAt = [&](unsigned i) {
        const float theta = startRadians + static_cast<float>(i) * stepRadians;
        float p[3] = {0.0f, 0.0f, 0.0f}, d[3] = {0.0f, 0.0f, 0.0f};
        p[(k + 1) % 3] = radius * std::cos(theta);
        p[(k + 2) % 3] = radius * std::sin(theta);
        d[(k + 1) % 3] = -std::sin(theta);
        d[(k + 2) % 3] = std::cos(theta);
        return LineRender::vertex(vect(p[0], p[1], p[2]), vect(d[0], d[1], d[2]), side, color);
    };
    LineRender::MeshDesc desc;
    for (unsigned i = 0; i < segments; ++i)
        desc.addSegment(vertexAt(i), vertexAt(i + 1));
    return desc;
}

LineRender::MeshDesc arrow(unsigned k)
{
    float axis[3] = {0.0f, 0.0f, 0.0f};
    axis[k] = 1.0f;
    const vect a(axis[0], axis[1], axis[2]);
    LineRender::MeshDesc desc;
    desc.addSegment(LineRender::vertex(vect(), a, kArrowSide, sColors[k]), LineRender::vertex(a, a, kArrowSide, sColors[k]));
    return desc;
}

// Where a ray from the eye meets the plane through c with normal n; false
// when it runs along the plane or away from it.
bool hitPlane(const vect& eye, const vect& ray, const vect& c, const vect& n, vect& hit)
{
    const float dn = ray.dot(n);
    if (!(std::fabs(dn) > 1e-6f))
        return false;
    const float t = n.dot(c - eye) / dn;
    if (!(t >= 0.0f))
        return false;
    hit = point(eye + ray * t);
    return true;
}

// The arrow along axis k: the ray parameter where the ray passes the axis
// within H, or infinity. A ray parallel to the axis never passes it.
float pickArrow(const vect& o, const vect& l, unsigned k, float g, float h)
{
    const float ad = k == 0 ? l.x : (k == 1 ? l.y : l.z);
    const float oa = k == 0 ? o.x : (k == 1 ? o.y : o.z);
    const float od = o.dot(l);
    const float p = 1.0f / (1.0f - ad * ad);
    if (!std::isfinite(p))
        return kInfinity;
    const float s = std::max((oa - od * ad) * p, 0.0f);
    const float t = std::max((ad * oa - od) * p, 0.0f);
    float axis[3] = {0.0f, 0.0f, 0.0f};
    axis[k] = s;
    const vect q = direction(o) + l * t - vect(axis[0], axis[1], axis[2]);
    return q.length() < h && s < 1.1f * g ? t : kInfinity;
}

// The ring about axis k: the first marched ray parameter within the ring's
// band, or infinity. The step count is fixed, so a step below t's rounding
// cannot stall the march.
float pickRing(const vect& o, const vect& l, unsigned k, float t0, float g, float h)
{
    const float start = t0 - h - g;
    const float step = 0.05f * h;
    for (unsigned i = 0; i < kRingSteps; ++i) {
        const float t = start + static_cast<float>(i) * step;
        const vect q = direction(o) + l * t;
        float flat[3] = {q.x, q.y, q.z};
        flat[k] = 0.0f;
        const vect inPlane(flat[0], flat[1], flat[2]);
        const float length = inPlane.length();
        const vect r = length > 0.0f ? inPlane * (0.5f * g / length) : vect();
        const vect off = direction(q) - r;
        if (off.dot(off) < 0.33f * h * h)
            return t;
    }
    return kInfinity;
}

// Whether part lies so near the line of sight (an arrow) or so near edge-on
// to it (a ring) that it takes no press; the view-facing parts always take
// one.
bool grazes(const matrix& frame, const vect& eye, int part)
{
    const bool arrow = part >= TransformHandle::PART_MOVE_X && part <= TransformHandle::PART_MOVE_Z;
    const bool ring = part >= TransformHandle::PART_ROTATE_X && part <= TransformHandle::PART_ROTATE_Z;
    if (!arrow && !ring)
        return false;
    const unsigned k = static_cast<unsigned>(part - (arrow ? TransformHandle::PART_MOVE_X : TransformHandle::PART_ROTATE_X));
    const vect axis = direction(frame.getColumn(k)), sight = direction(eye - translationOf(frame));
    const float lengths = axis.length() * sight.length();
    if (!(lengths > 0.0f))
        return true;
    const float cosine = std::fabs(axis.dot(sight)) / lengths;
    const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
    return (arrow ? sine : cosine) < kGrazingSine;
}

// The pointer's turn about c as the eye sees it, in degrees: the angle
// between where the rays of a step meet the plane through c that faces the
// eye. Zero when either misses it or meets c.
float sweptAbout(const vect& eye, const vect& c, const vect& d0, const vect& d1)
{
    const vect n = direction(eye - c).getUnit();
    vect q0, q1;
    if (!hitPlane(eye, d0, c, n, q0) || !hitPlane(eye, d1, c, n, q1))
        return 0.0f;
    const vect r0 = direction(q0 - c), r1 = direction(q1 - c);
    if (!(r0.length() > 0.0f && r1.length() > 0.0f))
        return 0.0f;
    return std::acos(std::clamp(r0.getUnit().dot(r1.getUnit()), -1.0f, 1.0f)) * MathUtil::sRadiansToDegrees;
}

} // namespace

TransformHandle::TransformHandle()
{
    const char* const axisTexture = "data/gui/viewport/handleaxis.tga";
    const char* const ringTexture = "data/gui/viewport/handlerotation.tga";
    const float ringStep = 0.09817477f; // a 64th of a turn
    for (unsigned k = 0; k < 3; ++k) {
        mMeshes[PART_MOVE_X + k] = mLineRender.createMesh(arrow(k), axisTexture, false);
        mMeshes[PART_ROTATE_X + k] = mLineRender.createMesh(
            arc(k, 0.5f, 0.0f, ringStep, kRingSegments, kThinSide, sColors[k]), ringTexture, true);
    }
    mMeshes[PART_MOVE_VIEW] = mLineRender.createMesh(
        arc(2, 0.05f, 45.0f * MathUtil::sDegreesToRadians, 90.0f * MathUtil::sDegreesToRadians, 4, kThinSide, sColors[3]), ringTexture, false);
    mMeshes[PART_ROTATE_VIEW] = mLineRender.createMesh(
        arc(2, 0.6f, 0.0f, ringStep, kRingSegments, kThinSide, sColors[3]), ringTexture, false);
}

void TransformHandle::attach(const std::vector<SmartReference<SceneObject>>& objects)
{
    mAttached.clear();
    auto given = [&](const SceneObject* object) {
        return std::any_of(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == object; });
    };
    for (const SmartReference<SceneObject>& object : objects) {
        if (!object || !(object->mFlags & SceneObject::FLAG_TRANSFORMABLE))
            continue;
        bool underGiven = false;
        for (const SceneObject* up = object->mParent; up && !underGiven; up = up->mParent)
            underGiven = given(up);
        if (!underGiven)
            mAttached.push_back(object);
    }
    if (mAttached.size() < 2)
        return;
    vect low(kInfinity, kInfinity, kInfinity), high(-kInfinity, -kInfinity, -kInfinity);
    for (const SmartReference<SceneObject>& object : mAttached) {
        const vect p = translationOf(object->getWorldTransform());
        low = vect(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = vect(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    mFrame = matrix();
    mFrame.setColumn(3, point((low + high) * 0.5f));
}

void TransformHandle::detach()
{
    mAttached.clear();
    mGrabbed = mHovered = PART_NONE;
}

matrix TransformHandle::getTransform() const
{
    if (mAttached.size() >= 2)
        return mFrame;
    if (mAttached.size() == 1) {
        // The object's frame at unit scale: the gizmo keeps its size on
        // screen and moves and turns a scaled, sheared or mirrored object as
        // it does an unscaled one, and one scaled to nothing on an axis
        // too. A basis that is not finite gives a frame with no inverse:
        // nothing picks.
        const matrix world = mAttached.front()->getWorldTransform();
        const AffineParts parts(world);
        return parts.mHasRotation ? parts.getFrame() : world;
    }
    return matrix();
}

void TransformHandle::setTransform(const matrix& m)
{
    const matrix frame = getTransform();
    matrix inverse;
    if (mAttached.empty() || !inverseOf(frame, inverse))
        return;
    // Each object keeps its place in the frame: its world transform W
    // becomes (m x inverse frame) x W, so its own scale, shear and mirror
    // stay. A step that does not turn the frame moves W alone and leaves its
    // basis bit for bit, so the many steps of a drag do not wear a scale
    // away; a single object (at the frame's centre) lands on m's position.
    const matrix delta = m.mul44(inverse);
    const bool turns = !std::equal(frame.m, frame.m + 12, m.m);
    for (const SmartReference<SceneObject>& object : mAttached) {
        const matrix world = object->getWorldTransform();
        matrix moved = turns ? delta.mul44(world) : world;
        const vect offset = direction(translationOf(world) - translationOf(frame));
        moved.setColumn(3, point(translationOf(m) + (turns ? delta * offset : offset)));
        object->setWorldTransform(moved);
    }
    if (mAttached.size() >= 2)
        mFrame = m;
}

float TransformHandle::getSize(const View& view, const vect& centre)
{
    const float halfFov = 0.5f * view.mFieldOfView * MathUtil::sDegreesToRadians;
    return (eyeOf(view) - centre).length() * 0.4f * std::tan(halfFov);
}

bool TransformHandle::grab(const View& view, const vect& rayDirection, bool hoverOnly)
{
    mGrabbed = mHovered = PART_NONE;
    const matrix m = getTransform();
    matrix inverse;
    if (mAttached.empty() || !inverseOf(m, inverse))
        return false;
    const vect d = direction(rayDirection);
    const vect e = eyeOf(view), c = translationOf(m);
    const float g = getSize(view, c), h = 0.08f * g;
    const float t0 = d.dot(c - e);
    const float dc = t0 >= 0.0f ? (e + d * t0 - c).length() : kInfinity;
    if (!(dc < g))
        return false;

    const vect o = inverse * e, l = inverse * d;
    float values[PART_COUNT];
    std::fill(values, values + PART_COUNT, kInfinity);
    for (unsigned k = 0; k < 3; ++k) {
        if (!grazes(m, e, static_cast<int>(PART_MOVE_X + k)))
            values[PART_MOVE_X + k] = pickArrow(o, l, k, g, h);
        if (!grazes(m, e, static_cast<int>(PART_ROTATE_X + k)))
            values[PART_ROTATE_X + k] = pickRing(o, l, k, t0, g, h);
    }
    if (dc > 0.6f * g - 0.5f * h && dc < 0.6f * g + 0.5f * h)
        values[PART_ROTATE_VIEW] = std::fabs(0.6f * g - dc);
    if (static_cast<double>(dc) < 0.05 * static_cast<double>(g))
        values[PART_MOVE_VIEW] = -1.0f;

    int best = PART_NONE;
    for (int part = PART_MOVE_X; part < PART_COUNT; ++part)
        if (values[part] < (best == PART_NONE ? kInfinity : values[best]))
            best = part;
    (hoverOnly ? mHovered : mGrabbed) = best;
    return grabbed();
}

void TransformHandle::drag(const View& view, const vect& previousRayDirection, const vect& rayDirection)
{
    matrix frame = getTransform();
    const vect d0 = direction(previousRayDirection), d1 = direction(rayDirection);
    const bool moves = (mGrabbed >= PART_MOVE_X && mGrabbed <= PART_MOVE_Z) || mGrabbed == PART_MOVE_VIEW;
    const bool turns = (mGrabbed >= PART_ROTATE_X && mGrabbed <= PART_ROTATE_Z) || mGrabbed == PART_ROTATE_VIEW;
    if (moves)
        dragMove(view, frame, d0, d1);
    else if (turns)
        dragRotate(view, frame, d0, d1);
    else
        return;
    // A step that cannot be represented (an object scaled to nothing, a
    // degenerate view) leaves everything where it was.
    if (frame.isFinite())
        setTransform(frame);
}

void TransformHandle::dragMove(const View& view, matrix& frame, const vect& d0, const vect& d1) const
{
    const vect e = eyeOf(view), c = translationOf(frame);
    if (mGrabbed == PART_MOVE_VIEW) {
        vect p0, p1;
        const vect n = direction(view.mTransform.getColumn(2));
        if (hitPlane(e, d0, c, n, p0) && hitPlane(e, d1, c, n, p1))
            frame.setColumn(3, point(c + direction(p1 - p0)));
        return;
    }
    // An arrow moves along the frame's own axis h, in the plane that holds
    // h and faces the eye as far as it can: its normal is the line of sight
    // with its part along h taken out. A ray through a point of the arrow's
    // line meets the plane on that line, so the point under the pointer at
    // the press stays under it. An arrow pointing straight at the eye gives
    // no plane, and nothing moves; one turned towards it during the drag
    // moves no faster than the step's limit.
    const vect h = direction(frame.getColumn(static_cast<unsigned>(mGrabbed - PART_MOVE_X)));
    const float hh = h.dot(h);
    if (!(hh > 0.0f))
        return;
    const vect sight = direction(e - c);
    vect n = sight - h * (sight.dot(h) / hh);
    if (!(n.length() > 0.0f))
        return;
    n.setUnit();
    vect p0, p1;
    if (!hitPlane(e, d0, c, n, p0) || !hitPlane(e, d1, c, n, p1))
        return;
    // The pointer's travel at the part's distance: the chord between the
    // step's rays there.
    vect step = h * ((p1 - p0).dot(h) / hh);
    const float most = kMostStepGain * (e - c).length() * (d1 - d0).length();
    if (step.length() > most)
        step = step * (most / step.length());
    frame.setColumn(3, point(c + step));
}

void TransformHandle::dragRotate(const View& view, matrix& frame, const vect& d0, const vect& d1) const
{
    const vect e = eyeOf(view), c = translationOf(frame);
    vect n = mGrabbed == PART_ROTATE_VIEW ? direction(view.mTransform.getColumn(2))
                                          : direction(frame.getColumn(static_cast<unsigned>(mGrabbed - PART_ROTATE_X)));
    if (mGrabbed != PART_ROTATE_VIEW)
        n.setUnit();
    vect p0, p1;
    if (!hitPlane(e, d0, c, n, p0) || !hitPlane(e, d1, c, n, p1))
        return;
    // A ring seen nearly edge-on turns far for a little travel across it:
    // a step turns no more than its limit of the pointer's turn about the
    // centre.
    const float most = std::min(90.0f, kMostStepGain * sweptAbout(e, c, d0, d1));
    vect r0 = direction(p0 - c), r1 = direction(p1 - c);
    r0 = r0 - n * n.dot(r0);
    r1 = r1 - n * n.dot(r1);
    // A pointer over the centre gives no direction to turn from.
    if (r0.length() == 0.0f || r1.length() == 0.0f)
        return;
    r0.setUnit();
    r1.setUnit();
    const float turn = n.dot(r1.cross(direction(p1 - p0)));
    const float sign = turn > 0.0f ? 1.0f : (turn < 0.0f ? -1.0f : 0.0f);
    const float cosine = std::clamp(r1.dot(r0), -1.0f, 1.0f);
    const float angle = std::clamp(sign * std::acos(cosine) * MathUtil::sRadiansToDegrees, -most, most);
    matrix inverse;
    if (!inverseOf(frame, inverse))
        return;
    frame.rotate(angle, inverse * n);
}

void TransformHandle::drawParts(const matrix& frame, const vect& eye, int first, int last, float size) const
{
    for (int part = first; part <= last; ++part) {
        const bool lit = part == mHovered || part == mGrabbed;
        const float strength = grazes(frame, eye, part) ? kFaintStrength : 1.0f;
        mLineRender.drawMesh(mMeshes[part], size, lit ? kHighlight : nullptr, strength);
    }
}

void TransformHandle::draw(const View& view) const
{
    if (mAttached.empty())
        return;
    const matrix m = getTransform();
    const float g = getSize(view, translationOf(m));
    const cpr::Mat::Mode mode = cpr::Mat::getMode();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    mLineRender.begin(false);

    cpr::Mat::push();
    cpr::Mat::load(m.m);
    drawParts(m, eyeOf(view), PART_MOVE_X, PART_ROTATE_Z, g);
    cpr::Mat::pop();

    // The centre square and the view ring always face the camera.
    matrix facing = view.mTransform;
    facing.setColumn(3, translationOf(m));
    cpr::Mat::push();
    cpr::Mat::load(facing.m);
    drawParts(m, eyeOf(view), PART_MOVE_VIEW, PART_ROTATE_VIEW, g);
    cpr::Mat::pop();

    mLineRender.end();
    cpr::Mat::setMode(mode);
}

} // namespace vesk
