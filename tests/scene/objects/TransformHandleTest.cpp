#include "corvane/scene/objects/TransformHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "corvane/platform/core/MathUtil.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "scene/SceneFixtures.h"
#include "support/DrawObjects.h"
#include "support/MathExpect.h"
#include "support/NoDeviceRoom.h"
#include "support/ScaledBases.h"

namespace vesk {
namespace {

using Part = TransformHandle::Part;

class TransformHandleTest : public corvane_test::SceneGLTest
{
protected:
    SmartReference<SceneObject> addGroup(const vect& position, SceneObject* parent = nullptr)
    {
        SmartReference<SceneObject> group(new GroupSceneObject(mScene.get()));
        group->mLocalMatrix.setColumn(3, vect(position.x, position.y, position.z, 1.0f));
        (parent ? parent : mScene->mRoot.get())->addChild(group.get());
        return group;
    }

    TransformHandle& handle() { return mScene->mTransformHandle; }
};

// A camera at eye looking down -Z (turned about Y by yaw degrees).
View viewFrom(const vect& eye, float yaw = 0.0f, float fov = 45.0f)
{
    View view;
    view.mWidth = view.mHeight = 512;
    view.mFieldOfView = fov;
    view.mTransform.rotate(yaw, 1);
    view.mTransform.setColumn(3, vect(eye.x, eye.y, eye.z, 1.0f));
    return view;
}

vect rayTo(const View& view, const vect& target)
{
    const vect eye = view.mTransform.getColumn(3);
    vect d = target - eye;
    d.w = 0.0f;
    return d.getUnit();
}

// The gizmo's size seen from 10 units away with a 45-degree field.
const float kSize = 10.0f * 0.4f * std::tan(22.5f * MathUtil::sDegreesToRadians);

void expectPosition(const SceneObject& object, float x, float y, float z)
{
    const matrix world = object.getWorldTransform();
    EXPECT_NEAR(world[12], x, 1e-4f);
    EXPECT_NEAR(world[13], y, 1e-4f);
    EXPECT_NEAR(world[14], z, 1e-4f);
}

TEST_F(TransformHandleTest, AttachKeepsTransformableTopmostObjects)
{
    const View view = viewFrom(vect(0, 0, 10));
    EXPECT_FALSE(handle().grab(view, vect(0, 0, -1), false));
    const matrix none = handle().getTransform();
    EXPECT_EQ(none[0], 1.0f);
    EXPECT_EQ(none[12], 0.0f);

    SmartReference<SceneObject> group = addGroup(vect(1, 2, 3));
    SmartReference<SceneObject> child = addGroup(vect(1, 0, 0), group.get());
    handle().attach({child, group});
    ASSERT_EQ(handle().mAttached.size(), 1u);
    EXPECT_EQ(handle().mAttached[0].get(), group.get());
    EXPECT_EQ(handle().getTransform()[12], 1.0f);

    SmartReference<SceneObject> other = addGroup(vect(-3, 0, 1));
    other->mLocalMatrix.rotate(30.0f, 2);
    handle().attach({group, other});
    const matrix frame = handle().getTransform();
    EXPECT_FLOAT_EQ(frame[12], -1.0f);
    EXPECT_FLOAT_EQ(frame[13], 1.0f);
    EXPECT_FLOAT_EQ(frame[14], 2.0f);
    EXPECT_FLOAT_EQ(frame[0], 1.0f);
    EXPECT_FLOAT_EQ(frame[1], 0.0f);

    mScene->clear();
    EXPECT_TRUE(handle().mAttached.empty());
}

TEST_F(TransformHandleTest, RaysPickTheirParts)
{
    handle().attach({addGroup(vect(0, 0, 0))});
    const View front = viewFrom(vect(0, 0, 10));
    const float diagonal = 0.5f * kSize * std::sqrt(0.5f);
    const float view = 0.6f * kSize;
    struct Case
    {
        const char* what;
        View view;
        vect target;
        int part;
    } cases[] = {
        {"centre", front, vect(0, 0, 0), Part::PART_MOVE_VIEW},
        {"near the centre", front, vect(0.04f * kSize, 0, 0), Part::PART_MOVE_VIEW},
        {"x arrow", front, vect(0.8f * kSize, 0, 0), Part::PART_MOVE_X},
        {"y arrow", front, vect(0, 0.8f * kSize, 0), Part::PART_MOVE_Y},
        {"z arrow from the side", viewFrom(vect(10, 0, 0), 90.0f), vect(0, 0, 0.8f * kSize), Part::PART_MOVE_Z},
        {"z ring", front, vect(diagonal, diagonal, 0), Part::PART_ROTATE_Z},
        {"x ring from the side", viewFrom(vect(10, 0, 0), 90.0f), vect(0, diagonal, diagonal), Part::PART_ROTATE_X},
        {"view ring", front, vect(view * 0.866f, view * 0.5f, 0), Part::PART_ROTATE_VIEW},
        {"beyond the gizmo, past an arrow tip", front, vect(1.05f * kSize, 0, 0), Part::PART_NONE},
        {"empty space inside", front, vect(0.3f * kSize, 0.2f * kSize, 0), Part::PART_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handle().grab(c.view, rayTo(c.view, c.target), false), c.part != Part::PART_NONE);
        EXPECT_EQ(handle().mGrabbed, c.part);
        EXPECT_EQ(handle().mHovered, Part::PART_NONE);
    }

    EXPECT_FALSE(handle().grab(front, rayTo(front, vect(0.8f * kSize, 0, 0)), true));
    EXPECT_EQ(handle().mHovered, Part::PART_MOVE_X);
    EXPECT_EQ(handle().mGrabbed, Part::PART_NONE);
}

TEST_F(TransformHandleTest, DegenerateRaysAndFramesPickSafely)
{
    SmartReference<SceneObject> object = addGroup(vect(0, 0, 0));
    handle().attach({object});

    // A ray parallel to the X arrow, just off the centre: the arrow cannot
    // be met, and the rings it crosses, seen edge-on, take no press: the Y
    // arrow it passes is taken.
    const View side = viewFrom(vect(10, 0.06f * kSize, 0), 90.0f);
    EXPECT_TRUE(handle().grab(side, vect(-1, 0, 0), false));
    EXPECT_EQ(handle().mGrabbed, Part::PART_MOVE_Y);

    // So narrow a field that a march step is below the rounding of the ray
    // parameter: the march still ends.
    const View narrow = viewFrom(vect(0, 0, 1000), 0.0f, 1e-4f);
    const float tiny = 1000.0f * 0.4f * std::tan(0.5e-4f * MathUtil::sDegreesToRadians);
    handle().grab(narrow, rayTo(narrow, vect(0.5f * tiny * 0.7071f, 0.5f * tiny * 0.7071f, 0)), false);

    // An object scaled to nothing on X keeps the frame of its other axes;
    // one whose matrix is not finite has no frame to pick in.
    object->mLocalMatrix.setColumn(0, vect());
    EXPECT_TRUE(handle().grab(viewFrom(vect(0, 0, 10)), vect(0, 0, -1), false));
    object->mLocalMatrix[0] = corvane_test::sNaN;
    EXPECT_FALSE(handle().grab(viewFrom(vect(0, 0, 10)), vect(0, 0, -1), false));
}

TEST_F(TransformHandleTest, DragsMoveAndTurnTheObjects)
{
    SmartReference<SceneObject> object = addGroup(vect(0, 0, 0));
    handle().attach({object});
    const View front = viewFrom(vect(0, 0, 10));
    const float s = 0.8f * kSize;

    // Along the arrow by the pointer's motion projected on the axis.
    ASSERT_TRUE(handle().grab(front, rayTo(front, vect(s, 0, 0)), false));
    handle().drag(front, rayTo(front, vect(s, 0, 0)), rayTo(front, vect(s + 1.0f, 0.3f, 0)));
    expectPosition(*object, 1.0f, 0.0f, 0.0f);

    // The centre follows the pointer in the view plane.
    ASSERT_TRUE(handle().grab(front, rayTo(front, vect(1, 0, 0)), false));
    EXPECT_EQ(handle().mGrabbed, Part::PART_MOVE_VIEW);
    handle().drag(front, rayTo(front, vect(1, 0, 0)), rayTo(front, vect(1.5f, -0.5f, 0)));
    expectPosition(*object, 1.5f, -0.5f, 0.0f);
    handle().ungrab();
    handle().drag(front, rayTo(front, vect(1.5f, -0.5f, 0)), rayTo(front, vect(3, 3, 0)));
    expectPosition(*object, 1.5f, -0.5f, 0.0f);

    // A quarter turn on the Z ring; a sweep of 120 degrees is held to 90.
    object->mLocalMatrix = matrix();
    const float r = 0.5f * kSize;
    ASSERT_TRUE(handle().grab(front, rayTo(front, vect(r * 0.7071f, -r * 0.7071f, 0)), false));
    EXPECT_EQ(handle().mGrabbed, Part::PART_ROTATE_Z);
    handle().drag(front, rayTo(front, vect(r, 0, 0)), rayTo(front, vect(0, r, 0)));
    const matrix turned = object->getWorldTransform();
    EXPECT_NEAR(turned[0], 0.0f, 1e-4f);
    EXPECT_NEAR(turned[1], 1.0f, 1e-4f);
    handle().drag(front, rayTo(front, vect(0, r, 0)), rayTo(front, vect(-0.866f * r, -0.5f * r, 0)));
    const matrix limited = object->getWorldTransform();
    EXPECT_NEAR(limited[0], -1.0f, 1e-4f);
    EXPECT_NEAR(limited[1], 0.0f, 1e-4f);

    // A pointer over the centre gives no angle.
    const matrix before = object->getWorldTransform();
    handle().drag(front, rayTo(front, vect(0, 0, 0)), rayTo(front, vect(0, r, 0)));
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(object->getWorldTransform()[i], before[i]);
}

TEST_F(TransformHandleTest, SeveralObjectsTurnAboutTheirCentre)
{
    SmartReference<SceneObject> left = addGroup(vect(-1, 0, 0));
    SmartReference<SceneObject> right = addGroup(vect(1, 0, 0));
    handle().attach({left, right});
    const View front = viewFrom(vect(0, 0, 10));
    const float r = 0.5f * kSize;
    ASSERT_TRUE(handle().grab(front, rayTo(front, vect(r * 0.7071f, r * 0.7071f, 0)), false));
    handle().drag(front, rayTo(front, vect(r, 0, 0)), rayTo(front, vect(0, r, 0)));
    expectPosition(*left, 0.0f, -1.0f, 0.0f);
    expectPosition(*right, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(handle().getTransform()[1], 1.0f, 1e-4f);

    // Seen end on, an arrow's axis gives no plane to move in: the quarter
    // turn took the object's X axis to world Y.
    handle().attach({left});
    const View top = viewFrom(vect(0, 10, 0));
    View down = top;
    down.mTransform.setRotation(-90.0f, 0);
    down.mTransform.setColumn(3, vect(0, 10, 0, 1));
    handle().mGrabbed = Part::PART_MOVE_X;
    handle().drag(down, rayTo(down, vect(0.2f, 0, 0)), rayTo(down, vect(0.4f, 0, 0.3f)));
    expectPosition(*left, 0.0f, -1.0f, 0.0f);
}

TEST_F(TransformHandleTest, AScaledObjectIsPickedMovedAndTurnedAsAnUnscaledOne)
{
    // Seen from aside, so no part of the turned frames is seen edge on.
    View view = viewFrom(vect(0, 0, 0), 30.0f);
    view.mTransform.rotate(-20.0f, 0);
    const vect back = view.mTransform.getColumn(2) * 10.0f;
    view.mTransform.setColumn(3, vect(back.x, back.y, back.z, 1.0f));
    const vect right = view.mTransform.getColumn(0), up = view.mTransform.getColumn(1);
    const vect position(0.5f, -0.25f, 0.75f, 1.0f);
    const auto across = [&](float x, float y) { return rayTo(view, position + right * (x * kSize) + up * (y * kSize)); };
    SmartReference<SceneObject> plain = addGroup(vect()), scaled = addGroup(vect());
    for (const corvane_test::ScaledBasis& basis : corvane_test::scaledBases())
        for (const corvane_test::PanelTurn& turn : corvane_test::panelTurns()) {
            SCOPED_TRACE(std::string(basis.what) + ", turned " + turn.what);
            const matrix unscaled = corvane_test::placedMatrix(position, turn.degrees, matrix());
            const matrix placed = corvane_test::placedMatrix(position, turn.degrees, basis.basis);
            matrix unscale = basis.basis;
            ASSERT_TRUE(unscale.invert());
            plain->mLocalMatrix = unscaled;
            scaled->mLocalMatrix = placed;

            // Every ray over the gizmo picks the same part of both.
            int picked = 0;
            for (float x = -0.9f; x < 1.0f; x += 0.15f)
                for (float y = -0.9f; y < 1.0f; y += 0.15f) {
                    handle().attach({plain});
                    handle().grab(view, across(x, y), false);
                    const int part = handle().mGrabbed;
                    picked |= 1 << part;
                    handle().attach({scaled});
                    handle().grab(view, across(x, y), false);
                    EXPECT_EQ(handle().mGrabbed, part) << "at " << x << ", " << y;
                }
            int met = 0;
            for (int part = Part::PART_MOVE_X; part < Part::PART_COUNT; ++part)
                met += (picked >> part) & 1;
            EXPECT_GE(met, Part::PART_COUNT - 3)
                << "all parts are met but an arrow seen nearly end on and a ring nearly edge on beside it";

            // A drag of each part moves or turns both alike, and the scaled
            // one keeps its scale; a move keeps its basis bit for bit.
            for (int part = Part::PART_MOVE_X; part < Part::PART_COUNT; ++part) {
                SCOPED_TRACE(part);
                plain->mLocalMatrix = unscaled;
                scaled->mLocalMatrix = placed;
                for (SceneObject* object : {plain.get(), scaled.get()}) {
                    handle().attach({SmartReference<SceneObject>(object)});
                    handle().mGrabbed = part;
                    handle().drag(view, across(0.6f, 0.35f), across(0.7f, 0.1f));
                }
                EXPECT_FALSE(corvane_test::sameBits(plain->mLocalMatrix, unscaled)) << "the drag did something";
                EXPECT_TRUE(corvane_test::matrixNear(scaled->mLocalMatrix.mul44(unscale), plain->mLocalMatrix, 1e-4f));
                EXPECT_TRUE(corvane_test::keepsShape(placed, scaled->mLocalMatrix));
                const bool moves = part <= Part::PART_MOVE_Z || part == Part::PART_MOVE_VIEW;
                if (moves) {
                    EXPECT_TRUE(corvane_test::floatsNear(scaled->mLocalMatrix.m, placed.m, 12, 0.0f));
                }
            }
        }
}

class TransformHandleDrawTest : public TransformHandleTest
{
protected:
    static constexpr int kPixels = 512;

    // Draws the gizmo seen from view into a cleared target and keeps it
    // current for reading.
    void drawGizmo(const View& view)
    {
        cpr::Render::setViewRect({0, 0, kPixels, kPixels});
        cpr::Render::setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        cpr::Render::clear(cpr::CLEAR_COLOR);
        view.pushProjectionMatrix(0.0f, false);
        view.pushViewMatrix();
        handle().draw(view);
        cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
        cpr::Mat::pop();
        cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
        cpr::Mat::pop();
        cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    }

    // How far from the centre the drawing reaches in a direction.
    static float reach(float degrees)
    {
        const float c = std::cos(degrees * MathUtil::sDegreesToRadians);
        const float s = std::sin(degrees * MathUtil::sDegreesToRadians);
        float last = 0.0f;
        for (float r = 0.0f; r < kPixels / 2 - 1; r += 0.5f) {
            const int x = kPixels / 2 + static_cast<int>(std::lround(r * c));
            const int y = kPixels / 2 + static_cast<int>(std::lround(r * s));
            if (corvane_test::readPixel(x, y)[3] > 0)
                last = r;
        }
        return last;
    }

    // Of sixteen directions (most of them clear of the arrows), how many
    // reach the view ring's radius: 0.6 of the gizmo's 0.4 of the half
    // height.
    static int directionsAtTheViewRing()
    {
        int count = 0;
        for (int i = 0; i < 16; ++i)
            count += std::fabs(reach(11.25f + 22.5f * static_cast<float>(i)) - 0.24f * kPixels / 2) < 2.5f;
        return count;
    }
};

TEST_F(TransformHandleDrawTest, ArrowsShowTheirColoursAndTheHighlight)
{
    corvane_test::ColorTarget target(kPixels, kPixels);
    handle().attach({addGroup(vect(0, 0, 0))});
    const View front = viewFrom(vect(0, 0, 10));
    drawGizmo(front);
    // An arrow is 0.4 of the half height long.
    const int along = kPixels / 2 + static_cast<int>(0.3f * kPixels / 2);
    const std::vector<uint8_t> x = corvane_test::readPixel(along, kPixels / 2);
    const std::vector<uint8_t> y = corvane_test::readPixel(kPixels / 2, along);
    EXPECT_GT(x[2], 200);
    EXPECT_LT(x[1], 40);
    EXPECT_GT(y[1], 120);
    EXPECT_LT(y[2], 40);

    handle().grab(front, rayTo(front, vect(0.8f * kSize, 0, 0)), true);
    ASSERT_EQ(handle().mHovered, Part::PART_MOVE_X);
    drawGizmo(front);
    const std::vector<uint8_t> lit = corvane_test::readPixel(along, kPixels / 2);
    EXPECT_GT(lit[2], 200);
    EXPECT_GT(lit[1], 200);
    EXPECT_LT(lit[0], 40);
}

// Seen a few degrees off the X axis, the X arrow is a stub about the centre
// and the Y and Z rings are lines through it: they are drawn faint, the
// arrow's red at a quarter of its strength at most. Ten degrees off, the
// arrow shows in full.
TEST_F(TransformHandleDrawTest, AnArrowSeenNearlyEndOnIsDrawnFaint)
{
    corvane_test::ColorTarget target(kPixels, kPixels);
    handle().attach({addGroup(vect(0, 0, 0))});
    const struct {
        float degrees;
        bool faint;
    } cases[] = {{1.0f, true}, {3.0f, true}, {5.0f, true}, {10.0f, false}, {20.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        // From the X axis turned towards Z, looking at the centre.
        View view = viewFrom(vect(0, 0, 0), 90.0f - c.degrees);
        const vect back = view.mTransform.getColumn(2) * 10.0f;
        view.mTransform.setColumn(3, vect(back.x, back.y, back.z, 1.0f));
        drawGizmo(view);
        // The reddest point well inside the X ring: the arrow's.
        int reddest = 0;
        const int within = static_cast<int>(0.15f * kPixels / 2);
        for (int y = kPixels / 2 - within; y <= kPixels / 2 + within; ++y)
            for (int x = kPixels / 2 - within; x <= kPixels / 2 + within; ++x) {
                if ((x - kPixels / 2) * (x - kPixels / 2) + (y - kPixels / 2) * (y - kPixels / 2) > within * within)
                    continue;
                const std::vector<uint8_t> p = corvane_test::readPixel(x, y);
                if (p[1] < 60 && p[0] < 60)
                    reddest = std::max(reddest, int(p[2]));
            }
        if (c.faint)
            EXPECT_LT(reddest, 80);
        else
            EXPECT_GT(reddest, 200);
    }
}

TEST_F(TransformHandleDrawTest, AGizmoMadeWhileTheDeviceHasNoRoomShowsOnceItHas)
{
    {
        const corvane_test::NoDeviceRoom noRoom;
        mScene = new Scene();
    }
    corvane_test::ColorTarget target(kPixels, kPixels);
    handle().attach({addGroup(vect(0, 0, 0))});
    drawGizmo(viewFrom(vect(0, 0, 10)));
    const int along = kPixels / 2 + static_cast<int>(0.3f * kPixels / 2);
    EXPECT_GT(corvane_test::readPixel(along, kPixels / 2)[2], 200) << "the red X arrow";
    EXPECT_GT(corvane_test::readPixel(kPixels / 2, along)[1], 120) << "the green Y arrow";
    EXPECT_GE(directionsAtTheViewRing(), 13) << "the view ring";
}

TEST_F(TransformHandleDrawTest, AScaledObjectsArrowsAreDrawnAtTheUsualSize)
{
    corvane_test::ColorTarget target(kPixels, kPixels);
    SmartReference<SceneObject> object = addGroup(vect(0, 0, 0));
    handle().attach({object});
    const View front = viewFrom(vect(0, 0, 10));
    drawGizmo(front);
    const float usual[2] = {reach(0.0f), reach(90.0f)};
    // The arrows reach past the view ring.
    ASSERT_GT(usual[0], 0.3f * kPixels / 2);
    ASSERT_GT(usual[1], 0.3f * kPixels / 2);
    const int along = kPixels / 2 + static_cast<int>(0.3f * kPixels / 2);
    for (const corvane_test::ScaledBasis& basis : corvane_test::scaledBases()) {
        SCOPED_TRACE(basis.what);
        object->mLocalMatrix = basis.basis;
        drawGizmo(front);
        EXPECT_NEAR(reach(0.0f), usual[0], 1.0f) << "the X arrow";
        EXPECT_NEAR(reach(90.0f), usual[1], 1.0f) << "the Y arrow";
        EXPECT_GT(corvane_test::readPixel(along, kPixels / 2)[2], 200) << "red";
        EXPECT_GT(corvane_test::readPixel(kPixels / 2, along)[1], 120) << "green";
    }
}

TEST_F(TransformHandleDrawTest, KeepsItsScreenSizeAndTheViewRingStaysRound)
{
    corvane_test::ColorTarget target(kPixels, kPixels);
    handle().attach({addGroup(vect(0, 0, 0))});
    for (float distance : {10.0f, 40.0f}) {
        drawGizmo(viewFrom(vect(0, 0, distance)));
        EXPECT_GE(directionsAtTheViewRing(), 13) << "seen from " << distance;
    }

    // From an oblique angle the view ring still faces the camera.
    View oblique = viewFrom(vect(0, 0, 0));
    oblique.mTransform.rotate(35.0f, 1);
    oblique.mTransform.rotate(-25.0f, 0);
    const vect back = oblique.mTransform.getColumn(2) * 10.0f;
    oblique.mTransform.setColumn(3, vect(back.x, back.y, back.z, 1.0f));
    drawGizmo(oblique);
    EXPECT_GE(directionsAtTheViewRing(), 13);
}

} // namespace
} // namespace vesk
