/*
 * Checks how a transform object's local matrix and its panel values (three angles in degrees and a
 * position) follow each other. onEdit builds the matrix from the panel values, updateGUIValues
 * reads them back, and checkChildTransforms refreshes them only while mTrackGUI is set. The panel
 * tests drive the same path through sliders and typed boxes. They run it over scaled, sheared,
 * mirrored and flattened bases to show that an edit rewrites only the turn or the coordinate that
 * was edited.
 */
#include <gtest/gtest.h>

#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "scene/PanelFixtures.h"
#include "scene/SceneFixtures.h"
#include "support/MathExpect.h"
#include "support/ScaledBases.h"

namespace vesk {
namespace {

using TransformSceneObjectTest = corvane_test::SceneGLTest;

TEST_F(TransformSceneObjectTest, EditedAnglesRebuildTheMatrixAndReadBack)
{
    SmartReference<GroupSceneObject> object = new GroupSceneObject(mScene.get());
    struct Case
    {
        float rotation[3];
        float position[3];
    };
    const Case cases[] = {
        {{0.0f, 90.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{30.0f, 200.0f, 300.0f}, {1.0f, -2.0f, 3.5f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        std::copy(c.rotation, c.rotation + 3, object->mGUIRotation);
        std::copy(c.position, c.position + 3, object->mGUIPosition);
        TransformSceneObject::onEdit(nullptr, object.get());
        // The expected turn is about Y first, then X, then Z. This is the order onEdit must
        // compose the three angles in, so a swapped order fails the second case, whose angles are
        // all nonzero.
        matrix expected;
        expected.rotate(c.rotation[1], 1);
        expected.rotate(c.rotation[0], 0);
        expected.rotate(c.rotation[2], 2);
        for (unsigned i = 0; i < 12; ++i)
            EXPECT_NEAR(object->mLocalMatrix[i], expected[i], 1e-6f) << i;
        // Filling the angles with -1 first makes the checks below prove that updateGUIValues
        // rewrote all three, not that they were left over from the write. The read-back must give
        // 200 and 300 again, not another triple that makes the same turn.
        object->mGUIRotation[0] = object->mGUIRotation[1] = object->mGUIRotation[2] = -1.0f;
        object->updateGUIValues();
        for (unsigned axis = 0; axis < 3; ++axis) {
            // A zero tolerance: the position is stored and read back unchanged, with no arithmetic
            // on it.
            EXPECT_NEAR(object->mLocalMatrix[12 + axis], c.position[axis], 0.0f);
            EXPECT_NEAR(object->mGUIRotation[axis], c.rotation[axis], 1e-3f) << axis;
            EXPECT_NEAR(object->mGUIPosition[axis], c.position[axis], 0.0f) << axis;
        }
    }
    // A 90-degree turn about Y: X goes to -Z.
    std::fill(object->mGUIRotation, object->mGUIRotation + 3, 0.0f);
    object->mGUIRotation[1] = 90.0f;
    TransformSceneObject::onEdit(nullptr, object.get());
    // The matrix is column-major with the position in elements 12 to 14. Element 2 is the Z part
    // of the turned X axis, so X maps to (0, 0, -1), and element 8 says Z maps to +X.
    EXPECT_NEAR(object->mLocalMatrix[2], -1.0f, 1e-6f);
    EXPECT_NEAR(object->mLocalMatrix[8], 1.0f, 1e-6f);
}

TEST_F(TransformSceneObjectTest, TransformChangesRefreshTheValuesWhileTracked)
{
    SmartReference<GroupSceneObject> object = new GroupSceneObject(mScene.get());
    // Element 13 is the Y coordinate of the position.
    object->mLocalMatrix[13] = 7.0f;
    object->mTrackGUI = false;
    object->checkChildTransforms();
    // While untracked, the panel value keeps its starting 0 even though the matrix moved.
    EXPECT_EQ(object->mGUIPosition[1], 0.0f);
    object->mTrackGUI = true;
    object->checkChildTransforms();
    EXPECT_EQ(object->mGUIPosition[1], 7.0f);
}

using TransformPanelTest = corvane_test::ScenePanelTest;

TEST_F(TransformPanelTest, RotationSlidersTurnTheObjectAboutTheirAxis)
{
    SmartReference<GroupSceneObject> object = new GroupSceneObject(mScene.get());
    mScene->mRoot->addChild(object.get());
    // A position set before the panel opens, so the edits below can show that they leave it alone.
    object->mLocalMatrix[12] = 4.0f;
    object->checkChildTransforms();
    showPanel(*object);
    // The middle of the track is half a turn.
    click(find("Y Rotation"), 0.5f);
    EXPECT_NEAR(object->mGUIRotation[1], 180.0f, 1.0f);
    matrix expected;
    // The expected matrix uses the angle the slider actually produced, not exactly 180, so the
    // tight tolerance below still holds.
    expected.rotate(object->mGUIRotation[1], 1);
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_NEAR(object->mLocalMatrix[i], expected[i], 1e-5f) << i;
    EXPECT_EQ(object->mLocalMatrix[12], 4.0f) << "the position stays";
    // The other angles were not rewritten by the edit, and the right end of
    // a track is a whole turn.
    click(find("X Rotation"), 0.999f);
    EXPECT_NEAR(object->mGUIRotation[1], 180.0f, 1.0f);
    EXPECT_EQ(object->mGUIRotation[0], 360.0f);
    // Rotating the running expected matrix about X after Y repeats the Y, X, Z order of onEdit.
    expected.rotate(360.0f, 0);
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_NEAR(object->mLocalMatrix[i], expected[i], 1e-5f) << i;

    // Typed values: a position, and an angle in the box beside its slider.
    enter(after("Y"), "-2.5");
    EXPECT_EQ(object->mLocalMatrix[13], -2.5f);
    EXPECT_EQ(object->mLocalMatrix[12], 4.0f);
    enter(after("Z Rotation"), "90");
    // A Z turn is added last, again matching the order onEdit composes in.
    expected.rotate(90.0f, 2);
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_NEAR(object->mLocalMatrix[i], expected[i], 1e-5f) << i;
}

TEST_F(TransformPanelTest, AnEditChangesOnlyWhatWasEdited)
{
    SmartReference<GroupSceneObject> object = new GroupSceneObject(mScene.get());
    mScene->mRoot->addChild(object.get());
    const vect position(1.5f, -2.0f, 3.0f, 1.0f);
    const char* const boxes[6] = {"Position: X", "Y", "Z", "X Rotation", "Y Rotation", "Z Rotation"};
    for (const corvane_test::ScaledBasis& basis : corvane_test::scaledBases())
        for (const corvane_test::PanelTurn& turn : corvane_test::panelTurns()) {
            SCOPED_TRACE(std::string(basis.what) + ", turned " + turn.what);
            const matrix placed = corvane_test::placedMatrix(position, turn.degrees, basis.basis);
            // The inverse of the basis takes scale, shear and mirroring back out of an edited
            // matrix, so only the turn and the position are left to compare.
            matrix unscale = basis.basis;
            ASSERT_TRUE(unscale.invert());
            object->mLocalMatrix = placed;
            object->checkChildTransforms();
            // The panel shows the angles the object is turned by (next to
            // straight up, to the precision of the arcsine the X angle is
            // read with), and they write back the matrix they were read from.
            EXPECT_TRUE(corvane_test::matrixNear(corvane_test::turnOf(object->mGUIRotation),
                                                 corvane_test::turnOf(turn.degrees), 1e-4f));
            // With the panel values unchanged, onEdit must rebuild exactly the bits it read, not
            // merely a nearby matrix.
            TransformSceneObject::onEdit(nullptr, object.get());
            EXPECT_TRUE(corvane_test::sameBits(object->mLocalMatrix, placed));

            for (unsigned box = 0; box < 6; ++box) {
                SCOPED_TRACE(boxes[box]);
                // Each box starts from the same placed matrix, so one edit cannot leak into the
                // next.
                object->mLocalMatrix = placed;
                object->checkChildTransforms();
                showPanel(*object);
                float angles[3];
                std::copy(object->mGUIRotation, object->mGUIRotation + 3, angles);
                const bool turns = box >= 3;
                // Position boxes get 0.5 and angle boxes get 10. Box index 0 to 2 is a coordinate
                // and 3 to 5 is an angle.
                enter(after(boxes[box]), turns ? "10" : "0.5");
                const matrix& edited = object->mLocalMatrix;
                if (!turns) {
                    // Only the typed coordinate of the position changes.
                    matrix expected = placed;
                    // Box 0 to 2 writes element 12 to 14, the X, Y or Z of the position.
                    expected[12 + box] = 0.5f;
                    EXPECT_TRUE(corvane_test::sameBits(edited, expected));
                    continue;
                }
                // The typed angle replaces the shown one; the scale, shear,
                // mirror and position stay.
                angles[box - 3] = 10.0f;
                // With the basis taken out, the edited matrix must equal a plain placement by the
                // shown angles with one of them replaced by 10.
                EXPECT_TRUE(corvane_test::matrixNear(edited.mul44(unscale), corvane_test::placedMatrix(position, angles, matrix()), 1e-4f));
                EXPECT_TRUE(corvane_test::keepsShape(placed, edited));
                // Elements 12 to 15, the position column, must match to the bit.
                for (unsigned i = 12; i < 16; ++i)
                    EXPECT_EQ(edited[i], placed[i]) << i;
                object->updateGUIValues();
                // Angles are compared as the turns they make, because two different triples can
                // make the same turn.
                EXPECT_TRUE(corvane_test::matrixNear(corvane_test::turnOf(object->mGUIRotation), corvane_test::turnOf(angles), 1e-4f));
            }
        }
}

TEST_F(TransformPanelTest, AnAngleTypedOnAPartScaledToNothingOnAnAxisIsTheAngleItHas)
{
    SmartReference<GroupSceneObject> object = new GroupSceneObject(mScene.get());
    mScene->mRoot->addChild(object.get());
    const vect position(1.5f, -2.0f, 3.0f, 1.0f);
    const auto shownTurn = [&object] { return corvane_test::turnOf(object->mGUIRotation); };
    for (const corvane_test::FlatBasis& basis : corvane_test::flatBases())
        for (const corvane_test::PanelTurn& turn : corvane_test::panelTurns()) {
            SCOPED_TRACE(std::string(basis.what) + ", turned " + turn.what);
            const matrix placed = corvane_test::placedMatrix(position, turn.degrees, basis.basis);
            object->mLocalMatrix = placed;
            object->checkChildTransforms();
            showPanel(*object);
            float typed[3];
            std::copy(object->mGUIRotation, object->mGUIRotation + 3, typed);
            // A flat basis keeps only two axes or one. Only with two axes and no mirror must the
            // panel show the very turn the part was given.
            if (basis.axes == 2 && !basis.mirrored) {
                EXPECT_TRUE(corvane_test::matrixNear(shownTurn(), corvane_test::turnOf(turn.degrees), 1e-4f))
                    << "the panel shows the turn the part was given";
            }
            // The part turns from the shown angles to the typed ones and
            // keeps its scale.
            matrix unturn = shownTurn();
            ASSERT_TRUE(unturn.invert());
            typed[1] = 30.0f;
            // The part is turned back out of the shown angles and into the typed ones. The
            // position is then put back, since the turn would also move the translation column.
            matrix expected = corvane_test::turnOf(typed).mul44(unturn).mul44(placed);
            expected.setColumn(3, position);
            enter(after("Y Rotation"), "30");
            const matrix once = object->mLocalMatrix;
            EXPECT_TRUE(corvane_test::matrixNear(once, expected, 1e-4f));
            EXPECT_TRUE(corvane_test::keepsShape(placed, once));
            // Entering the same 30 again must leave the matrix where the first entry put it.
            enter(after("Y Rotation"), "30");
            EXPECT_TRUE(corvane_test::matrixNear(object->mLocalMatrix, once, 1e-5f)) << "typed again, nothing changes";

            // Shown again, the panel reads the angles the part has: the
            // typed ones where two axes fix them; for a line, angles that
            // place it where the typed ones did.
            showPanel(*object);
            matrix retyped = corvane_test::turnOf(typed);
            ASSERT_TRUE(retyped.invert());
            // The shown turn, undone by the typed turn, must leave the part where it is. In other
            // words, both sets of angles place it the same way even for a line, whose angles are
            // not fixed.
            EXPECT_TRUE(corvane_test::floatsNear(shownTurn().mul44(retyped).mul44(once).m, once.m, 12, 1e-4f));
            // With two axes the angles themselves are fixed, so they must equal the typed ones,
            // and a third entry must change nothing.
            if (basis.axes == 2) {
                EXPECT_TRUE(corvane_test::matrixNear(shownTurn(), corvane_test::turnOf(typed), 1e-4f));
                enter(after("Y Rotation"), "30");
                EXPECT_TRUE(corvane_test::matrixNear(object->mLocalMatrix, once, 1e-5f)) << "typed a third time";
            }
        }
}

} // namespace
} // namespace vesk
