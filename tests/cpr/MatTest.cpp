/*
 * Tests cpr::Mat, whose shared model, view and projection stacks feed the thirteen derived
 * matrices the getters below return, each tracked by a dirty bit. Double-precision helpers build
 * reference products, Gauss-Jordan inverses and transposes of column-major 4×4 matrices from the
 * floats Mat holds, and Mat's results must match them within tolerances, mostly scaled to the
 * largest expected element. Mat's state outlives each test, so the fixture returns every stack to
 * an identity bottom entry and reads every getter before each test, and tests that change mode set
 * it back to model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "cpr/src/Mat.h"
#include "support/ErrorRecorder.h"

using cpr::Mat;

namespace {

using Doubles = std::array<double, 16>;

// Aligned to 16 bytes, in contrast to the offset float buffer used for the unaligned operands
// below.
struct alignas(16) Floats
{
    float m[16];
};

// Column-major product a·b: element (row, column) sits at 4*column+row, so product(v, m) applies m
// first to a column vector.
Doubles product(const Doubles& a, const Doubles& b)
{
    Doubles out{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                out[4 * column + row] += a[4 * k + row] * b[4 * column + k];
    return out;
}

// Gauss-Jordan with partial pivoting, in double precision.
Doubles inverse(Doubles m)
{
    // Indices 0, 5, 10 and 15 are the diagonal, so out starts as the identity and receives every
    // row operation applied to m.
    Doubles out{};
    for (int i = 0; i < 4; ++i)
        out[5 * i] = 1.0;
    auto at = [](Doubles& matrix, int row, int column) -> double& { return matrix[4 * column + row]; };
    for (int column = 0; column < 4; ++column) {
        // Choosing the row with the largest magnitude in this column as pivot keeps the division
        // below away from small values.
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(at(m, row, column)) > std::fabs(at(m, pivot, column)))
                pivot = row;
        // Whole rows are swapped in both matrices so out keeps tracking exactly the operations
        // done on m.
        for (int c = 0; c < 4; ++c) {
            std::swap(at(m, column, c), at(m, pivot, c));
            std::swap(at(out, column, c), at(out, pivot, c));
        }
        const double scale = 1.0 / at(m, column, column);
        for (int c = 0; c < 4; ++c) {
            at(m, column, c) *= scale;
            at(out, column, c) *= scale;
        }
        // Clearing the column in every other row, above and below, leaves m as the identity and
        // out as its inverse once all four columns are done.
        for (int row = 0; row < 4; ++row) {
            if (row == column)
                continue;
            const double factor = at(m, row, column);
            for (int c = 0; c < 4; ++c) {
                at(m, row, c) -= factor * at(m, column, c);
                at(out, row, c) -= factor * at(out, column, c);
            }
        }
    }
    return out;
}

Doubles transposed(const Doubles& m)
{
    Doubles out{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[4 * column + row] = m[4 * row + column];
    return out;
}

// The references are built from widened copies of Mat's own floats, so rounding of the inputs is
// not counted as error.
Doubles widen(const float* m)
{
    Doubles out{};
    for (int i = 0; i < 16; ++i)
        out[i] = m[i];
    return out;
}

Floats narrow(const Doubles& m)
{
    Floats out{};
    for (int i = 0; i < 16; ++i)
        out.m[i] = float(m[i]);
    return out;
}

// A rotation about a random axis, a scale per axis and a translation.
Doubles randomTransform(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> scale(0.25, 4.0);
    double x = unit(random), y = unit(random), z = unit(random);
    // The 1e-9 keeps the division finite when all three draws are zero.
    const double length = std::sqrt(x * x + y * y + z * z) + 1e-9;
    x /= length, y /= length, z /= length;
    // Angle lies in (-π, π); c, s and t feed the standard axis-angle rotation, whose columns are
    // listed below in column-major order.
    const double angle = M_PI * unit(random), c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    const double scales[3] = {scale(random), scale(random), scale(random)};
    const Doubles rotation = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
                              t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
                              t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
                              0,                 0,                 0,                 1};
    Doubles transform = rotation;
    // Scaling column j by scales[j] gives rotation × diag(scales), so the scale acts before the
    // rotation.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            transform[4 * column + row] *= scales[column];
    // Elements 12 to 14 form the fourth column, the translation, each within ±20.
    transform[12] = 20.0 * unit(random);
    transform[13] = 20.0 * unit(random);
    transform[14] = 20.0 * unit(random);
    return transform;
}

double maxDifference(const float* a, const Doubles& b)
{
    double worst = 0.0;
    for (int i = 0; i < 16; ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// (x, y, z, 1) through m, divided by w.
std::array<double, 3> project(const float* m, double x, double y, double z)
{
    // Homogeneous point with w = 1; out[3] is the w that the result is divided by.
    const double in[4] = {x, y, z, 1.0};
    double out[4] = {};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            out[row] += m[4 * k + row] * in[k];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

// Sets bit i for each index i, e.g. bits({3, 5}) is 0x28.
uint32_t bits(std::initializer_list<int> indices)
{
    uint32_t mask = 0;
    for (int index : indices)
        mask |= 1u << index;
    return mask;
}

// Bit i stands for kGetters[i]. Each mask lists the derived matrices whose formula uses that
// stack: model-view (3) depends on model and view but not projection, and view-projection (4) on
// view and projection but not model. kAllBits covers all thirteen.
const uint32_t kModelBits = bits({0, 3, 5, 6, 8, 9, 10, 12});
const uint32_t kViewBits = bits({1, 3, 4, 5, 6, 7, 8, 10, 11, 12});
const uint32_t kProjectionBits = bits({2, 4, 5, 7, 8, 11, 12});
const uint32_t kAllBits = 0x1FFF;

using Getter = const float* (*)();
// Order matters: position in this array is the dirty-bit index used by the masks above.
const Getter kGetters[] = {
    Mat::getInverseModel,
    Mat::getInverseView,
    Mat::getInverseProjection,
    Mat::getModelView,
    Mat::getViewProjection,
    Mat::getModelViewProjection,
    Mat::getInverseModelView,
    Mat::getInverseViewProjection,
    Mat::getInverseModelViewProjection,
    Mat::getInverseModelTranspose,
    Mat::getInverseModelViewTranspose,
    Mat::getInverseViewProjectionTranspose,
    Mat::getInverseModelViewProjectionTranspose,
};

// Every stack back at its bottom entry holding the identity, every derived
// matrix up to date, the model stack active.
class MatTest : public testing::Test
{
protected:
    // SetUp also runs again inside tests to reset between cases, so it must not depend on the
    // state a test left.
    void SetUp() override
    {
        for (Mat::Mode mode : {Mat::MODE_MODEL, Mat::MODE_VIEW, Mat::MODE_PROJECTION}) {
            Mat::setMode(mode);
            // sStackDepth pops reach the bottom entry from any depth; pops already at the bottom
            // are refused and reported, which mErrors absorbs.
            for (int entry = 0; entry < Mat::sStackDepth; ++entry)
                Mat::pop();
            Mat::loadIdentity();
        }
        Mat::setMode(Mat::MODE_MODEL);
        // Reading every getter recomputes every derived matrix, which is what clears the dirty
        // bits checked next.
        for (Getter getter : kGetters)
            getter();
        ASSERT_EQ(Mat::getDirtyFlags(), 0u);
    }

    // Writes m, rounded to float, as the top of another stack and restores the caller's mode.
    static void loadInMode(Mat::Mode mode, const Doubles& m)
    {
        const Mat::Mode saved = Mat::getMode();
        Mat::setMode(mode);
        Mat::load(narrow(m).m);
        Mat::setMode(saved);
    }

    corvane_test::ErrorRecorder mErrors; // pops of the bottom entry in SetUp report
};

} // namespace

TEST_F(MatTest, ModesSelectTheActiveStack)
{
    for (Mat::Mode mode : {Mat::MODE_VIEW, Mat::MODE_PROJECTION, Mat::MODE_MODEL}) {
        Mat::setMode(mode);
        EXPECT_EQ(Mat::getMode(), mode);
    }
    // getTop is the writable top of the active stack, so a write in view mode shows in getView
    // only.
    Mat::setMode(Mat::MODE_VIEW);
    Mat::getTop()[12] = 5.0f;
    EXPECT_EQ(Mat::getView()[12], 5.0f);
    EXPECT_EQ(Mat::getModel()[12], 0.0f);
}

TEST_F(MatTest, AnInvalidModeIsReportedAndIgnored)
{
    // Cleared first because SetUp's refused pops already left reports.
    mErrors.clear();
    Mat::setMode(Mat::MODE_PROJECTION);
    Mat::setMode(Mat::Mode(3));
    EXPECT_EQ(Mat::getMode(), Mat::MODE_PROJECTION);
    EXPECT_EQ(mErrors.messages(), std::vector<std::string>{"invalid matrix mode 3"});
    Mat::setMode(Mat::MODE_MODEL);
}

TEST_F(MatTest, ChangingATopMarksExactlyItsDependants)
{
    const Floats translation = narrow({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1});
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"load", [&] { Mat::load(translation.m); }},
        {"loadIdentity", [] { Mat::loadIdentity(); }},
        {"push and pop", [] { Mat::push(); Mat::pop(); }},
        {"markDirty", [] { Mat::markDirty(); }},
        {"translate", [] { Mat::translate(1, 2, 3); }},
        {"loadOrtho", [] { Mat::loadOrtho(0, 4, 0, 3, -1, 1, 0); }},
        {"loadPerspective", [] { Mat::loadPerspective(60, 1.5f, 0.1f, 100, 0); }},
        {"loadPerspectiveInfinite", [] { Mat::loadPerspectiveInfinite(60, 1.5f, 0.1f, 0); }},
    };
    const struct {
        Mat::Mode mode;
        uint32_t expected;
    } stacks[] = {{Mat::MODE_MODEL, kModelBits}, {Mat::MODE_VIEW, kViewBits}, {Mat::MODE_PROJECTION, kProjectionBits}};
    for (const auto& stack : stacks) {
        for (const auto& change : changes) {
            // Each change starts from a clean state, so the flags read afterwards are exactly what
            // that one change marked, e.g. translate in view mode gives kViewBits.
            SetUp();
            Mat::setMode(stack.mode);
            change.change();
            EXPECT_EQ(Mat::getDirtyFlags(), stack.expected) << change.name << " in mode " << stack.mode;
        }
    }
    Mat::setMode(Mat::MODE_MODEL);
}

TEST_F(MatTest, PushCopiesTheTopAndLeavesTheDirtyBits)
{
    Mat::getTop()[13] = 7.0f;
    Mat::markDirty();
    // The getter clears the model-view and model-view-projection bits (3 and 5), so before is a
    // partial mask and push must leave it untouched.
    Mat::getModelViewProjection();
    const uint32_t before = Mat::getDirtyFlags();
    const float* top = Mat::getTop();
    Mat::push();
    EXPECT_EQ(Mat::getDirtyFlags(), before);
    EXPECT_NE(Mat::getTop(), top);
    EXPECT_EQ(0, std::memcmp(Mat::getTop(), top, 16 * sizeof(float)));
    Mat::getTop()[13] = 9.0f;
    Mat::pop();
    // The same entry, unchanged, and its dependants stale.
    EXPECT_EQ(Mat::getTop(), top);
    EXPECT_EQ(Mat::getTop()[13], 7.0f);
    // The pop marks every model dependant again, including the two bits the getter had cleared.
    EXPECT_EQ(Mat::getDirtyFlags(), before | kModelBits);
}

TEST_F(MatTest, PushesBeyondTheSixteenthEntryAndPopsOfTheFirstAreRefused)
{
    mErrors.clear();
    // Starting from the bottom entry, sStackDepth - 1 pushes fill the stack without a report.
    for (int push = 1; push < Mat::sStackDepth; ++push)
        Mat::push();
    EXPECT_TRUE(mErrors.reports().empty());
    const float* top = Mat::getTop();
    Mat::getTop()[0] = 2.0f;
    Mat::push();
    EXPECT_EQ(mErrors.messages(), std::vector<std::string>{"matrix stack is full (16 entries)"});
    // The refused push neither moves the top nor changes its contents.
    EXPECT_EQ(Mat::getTop(), top);
    EXPECT_EQ(Mat::getTop()[0], 2.0f);

    for (int pop = 1; pop < Mat::sStackDepth; ++pop)
        Mat::pop();
    mErrors.clear();
    const float* bottom = Mat::getTop();
    Mat::pop();
    EXPECT_EQ(mErrors.messages(), std::vector<std::string>{"cannot pop the bottom entry of a matrix stack"});
    EXPECT_EQ(Mat::getTop(), bottom);
}

TEST_F(MatTest, DerivedMatricesFollowTheirFormulas)
{
    // Fixed seeds keep the random transforms, and so the tolerances, reproducible.
    std::mt19937 random(7);
    loadInMode(Mat::MODE_MODEL, randomTransform(random));
    loadInMode(Mat::MODE_VIEW, randomTransform(random));
    Mat::setMode(Mat::MODE_PROJECTION);
    Mat::loadPerspective(50, 1.25f, 0.5f, 200, 0);
    Mat::setMode(Mat::MODE_MODEL);
    const Doubles m = widen(Mat::getModel()), v = widen(Mat::getView()), p = widen(Mat::getProjection());
    const Doubles modelView = product(v, m), viewProj = product(p, v), modelViewProj = product(p, modelView);
    const struct {
        const char* name;
        Getter getter;
        Doubles expected;
    } cases[] = {
        {"inverse model", Mat::getInverseModel, inverse(m)},
        {"inverse view", Mat::getInverseView, inverse(v)},
        {"inverse projection", Mat::getInverseProjection, inverse(p)},
        {"model-view", Mat::getModelView, modelView},
        {"view-projection", Mat::getViewProjection, viewProj},
        {"model-view-projection", Mat::getModelViewProjection, modelViewProj},
        {"inverse model-view", Mat::getInverseModelView, inverse(modelView)},
        {"inverse view-projection", Mat::getInverseViewProjection, inverse(viewProj)},
        {"inverse model-view-projection", Mat::getInverseModelViewProjection, inverse(modelViewProj)},
        {"inverse model transpose", Mat::getInverseModelTranspose, transposed(inverse(m))},
        {"inverse model-view transpose", Mat::getInverseModelViewTranspose, transposed(inverse(modelView))},
        {"inverse view-projection transpose", Mat::getInverseViewProjectionTranspose, transposed(inverse(viewProj))},
        {"inverse model-view-projection transpose", Mat::getInverseModelViewProjectionTranspose,
         transposed(inverse(modelViewProj))},
    };
    for (const auto& test : cases) {
        double largest = 0.0;
        for (double value : test.expected)
            largest = std::max(largest, std::fabs(value));
        // The allowed error is 1e-5 of the largest expected element, so large translations and
        // small projection terms share one relative bound.
        EXPECT_LE(maxDifference(test.getter(), test.expected), 1e-5 * largest) << test.name;
    }
    // Reading all thirteen getters leaves nothing dirty.
    EXPECT_EQ(Mat::getDirtyFlags(), 0u);
}

TEST_F(MatTest, AGetterComputesOnlyItsOwnChain)
{
    const struct {
        const char* name;
        Getter getter;
        uint32_t computed;
    } cases[] = {
        {"model-view-projection", Mat::getModelViewProjection, bits({3, 5})},
        {"inverse model-view transpose", Mat::getInverseModelViewTranspose, bits({3, 6, 10})},
        {"inverse model transpose", Mat::getInverseModelTranspose, bits({0, 9})},
        {"inverse model-view-projection transpose", Mat::getInverseModelViewProjectionTranspose,
         bits({3, 5, 8, 12})},
    };
    for (const auto& test : cases) {
        SetUp();
        // A changed model top plus markDirty marks all of kModelBits; the getter should clear only
        // the bits of the matrices it needs, e.g. inverse model-view-projection transpose computes
        // model-view (3), model-view-projection (5), its inverse (8) and that inverse's transpose
        // (12).
        Mat::getTop()[12] = 1.0f;
        Mat::markDirty();
        test.getter();
        EXPECT_EQ(Mat::getDirtyFlags(), kModelBits & ~test.computed) << test.name;
    }
}

TEST_F(MatTest, AProjectionChangeReusesTheStoredModelView)
{
    loadInMode(Mat::MODE_VIEW, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1});
    // Reading the model-view stores it and clears its dirty bit.
    const Doubles modelView = widen(Mat::getModelView());
    // A change in place without markDirty leaves the stored model-view stale;
    // only a recomputation would see it.
    Mat::setMode(Mat::MODE_VIEW);
    Mat::getTop()[14] = -50.0f;
    Mat::setMode(Mat::MODE_PROJECTION);
    // A projection change marks model-view-projection (bit 5) but not model-view (bit 3), so the
    // product uses the stored model-view, which still has the old view translation.
    Mat::loadPerspective(90, 1, 1, 10, 0);
    const Doubles expected = product(widen(Mat::getProjection()), modelView);
    EXPECT_LE(maxDifference(Mat::getModelViewProjection(), expected), 1e-6);
    Mat::setMode(Mat::MODE_MODEL);
}

TEST_F(MatTest, TheTwoDimensionalOrthographicViewMapsCornersToCorners)
{
    const float w = 1280, h = 720;
    // A 1280 × 720 orthographic box maps the corners (0, 0) and (w, h) to -1 and 1 and the centre
    // to 0. Depth 0 lies midway between -1 and 1 and maps to 0.
    Mat::loadOrtho(0, w, 0, h, -1, 1, 0);
    const struct {
        double x, y, z;
        std::array<double, 3> expected;
    } points[] = {{0, 0, 0, {-1, -1, 0}}, {w, h, 0, {1, 1, 0}}, {w / 2, h / 2, 0, {0, 0, 0}}};
    for (const auto& point : points) {
        const auto projected = project(Mat::getTop(), point.x, point.y, point.z);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(projected[axis], point.expected[axis], 1e-6) << point.x << ", " << point.y;
    }
}

TEST_F(MatTest, PerspectiveLoadsMapTheNearAndFarPlanes)
{
    // A 90° field of view gives a focal factor of 1, so with aspect 1 both m[0] and m[5] are 1.
    // Near depth -1 maps to -1, far depth -100 maps to 1, and (1, 1, -1) lies on the frustum's
    // right edge.
    Mat::loadPerspective(90, 1, 1, 100, 0);
    const float* m = Mat::getTop();
    EXPECT_NEAR(m[0], 1.0f, 1e-6);
    EXPECT_NEAR(m[5], 1.0f, 1e-6);
    EXPECT_EQ(m[11], -1.0f);
    EXPECT_EQ(m[15], 0.0f);
    EXPECT_NEAR(project(m, 0, 0, -1)[2], -1.0, 1e-5);
    EXPECT_NEAR(project(m, 0, 0, -100)[2], 1.0, 1e-5);
    EXPECT_NEAR(project(m, 1, 1, -1)[0], 1.0, 1e-5);

    // m is the top pointer, so it reads the new load. With aspect 2, m[0] is half of m[5], and
    // m[14] is -2 × near = -1.
    Mat::loadPerspectiveInfinite(60, 2, 0.5f, 0);
    EXPECT_NEAR(project(m, 0, 0, -0.5)[2], -1.0, 1e-5);
    EXPECT_NEAR(project(m, 0, 0, -1e6)[2], 1.0, 1e-5);
    EXPECT_NEAR(m[0] * 2, m[5], 1e-6);
    EXPECT_EQ(m[14], -1.0f);
}

TEST_F(MatTest, DepthBiasMovesElementTenByItsMultipleOfTheStep)
{
    // Only the value of the step is checked here; the loop checks how it is applied.
    EXPECT_FLOAT_EQ(Mat::sDepthBiasStep, -3.0518044e-05f);
    const std::function<void(float)> loads[] = {
        [](float bias) { Mat::loadOrtho(-2, 3, -1, 4, 0.5f, 30, bias); },
        [](float bias) { Mat::loadPerspective(70, 1.5f, 0.25f, 500, bias); },
        [](float bias) { Mat::loadPerspectiveInfinite(45, 0.75f, 0.1f, bias); },
    };
    for (const auto& load : loads) {
        load(0);
        const float plain = Mat::getTop()[10];
        for (float bias : {1.0f, 4.0f, -3.0f}) {
            load(bias);
            const float biased = Mat::getTop()[10];
            // One unit in the last place of the biased element allows for rounding in the float
            // subtraction.
            const float ulp = std::nextafter(std::fabs(biased), INFINITY) - std::fabs(biased);
            EXPECT_NEAR(biased - plain, bias * Mat::sDepthBiasStep, ulp) << bias;
        }
    }
}

TEST_F(MatTest, ProductsMayWriteOverTheInputsTheyAllow)
{
    std::mt19937 random(3);
    const Doubles a = randomTransform(random), b = randomTransform(random);
    const Doubles expected = product(widen(narrow(a).m), widen(narrow(b).m));

    Floats out = narrow(b);
    // The output aliases the second input, which the multiplication must still handle.
    Mat::multiply(narrow(a).m, out.m, out.m);
    EXPECT_LE(maxDifference(out.m, expected), 1e-4);

    // Unaligned operands.
    float buffer[3 * 16 + 3];
    // Offsets of one float leave every operand misaligned from 16 bytes. uout ends at float 50,
    // inside the 51-float buffer.
    float* ua = buffer + 1;
    float* ub = ua + 16;
    float* uout = ub + 17;
    std::memcpy(ua, narrow(a).m, sizeof(Floats));
    std::memcpy(ub, narrow(b).m, sizeof(Floats));
    Mat::multiply(ua, ub, uout);
    EXPECT_LE(maxDifference(uout, expected), 1e-4);

    Floats first = narrow(a);
    // The SIMD product is checked with the output aliasing first the left and then the right
    // operand.
    Mat::multiplySIMD(first.m, narrow(b).m, first.m);
    EXPECT_LE(maxDifference(first.m, expected), 1e-4);
    Floats second = narrow(b);
    Mat::multiplySIMD(narrow(a).m, second.m, second.m);
    EXPECT_LE(maxDifference(second.m, expected), 1e-4);

    Floats in = narrow(a);
    // postmultiply replaces in with in × b, so the same expected product applies.
    Mat::postmultiply(in.m, narrow(b).m);
    EXPECT_LE(maxDifference(in.m, expected), 1e-4);
}

TEST_F(MatTest, TranslateMultipliesTheTopByATranslation)
{
    std::mt19937 random(5);
    const Doubles top = randomTransform(random);
    const Doubles translation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, -4, 5, 1};
    Mat::load(narrow(top).m);
    Mat::translate(3, -4, 5);
    // translate right-multiplies, top × translation, so the offset acts in the top's own frame.
    EXPECT_LE(maxDifference(Mat::getTop(), product(top, translation)), 1e-4);
}

TEST_F(MatTest, InversesAreAccurateOverManyRandomTransforms)
{
    std::mt19937 random(2024);
    double worst = 0.0;
    // The worst error over 100000 random affine transforms, each measured relative to its largest
    // expected element, must stay within 1e-6.
    for (int sample = 0; sample < 100000; ++sample) {
        const Floats m = narrow(randomTransform(random));
        const Doubles expected = inverse(widen(m.m));
        Floats out;
        Mat::invertSIMD(m.m, out.m);
        double largest = 0.0;
        for (double value : expected)
            largest = std::max(largest, std::fabs(value));
        worst = std::max(worst, maxDifference(out.m, expected) / largest);
    }
    EXPECT_LE(worst, 1e-6);
}

TEST_F(MatTest, ASingularMatrixGivesNonFiniteValues)
{
    // The second column is twice the first, so the determinant is zero and no pivot can be
    // nonzero.
    const Floats singular = {{1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1}};
    Floats out;
    Mat::invertSIMD(singular.m, out.m);
    // invertSIMD reports nothing for a singular input; the non-finite output is the only sign.
    EXPECT_TRUE(std::any_of(std::begin(out.m), std::end(out.m), [](float value) { return !std::isfinite(value); }));
}
