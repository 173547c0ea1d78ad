/*
 * Checks how the scene's document object stores its settings: the defaults it writes, which render
 * options survive a save and load, and how reading handles missing, out-of-range or wrongly sized
 * fields. Each test either writes the fixture scene's document and opens its "DocSO" block
 * directly, or builds a small file with documentWith and reads it into the scene. Tests that read
 * rely on each read starting from the document's defaults, so only the fields actually stored
 * change.
 */
#include <gtest/gtest.h>

#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "scene/SceneFixtures.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

using DocumentSceneObjectTest = corvane_test::SceneGLTest;

using corvane_test::label;
using corvane_test::RecordWriter;

// A file whose document holds one "DocSO" field.
template <typename T>
std::string documentWith(const char* field, T value)
{
    RecordWriter file;
    // The document gets two children, a built-in sky and a built-in camera, each with no children
    // of its own.
    file.documentStart().block("DocSO", field, value).children(2);
    file.sky("Sky", SceneObject::FLAG_BUILTIN).children(0);
    file.camera("Main Camera", SceneObject::FLAG_BUILTIN).children(0);
    return file.bytes();
}

TEST_F(DocumentSceneObjectTest, FreshDocumentWritesItsDefaults)
{
    Scene* scene = mScene.get();
    MemoryWriteStream stream(256, 256);
    Serializer out(stream);
    ASSERT_TRUE(scene->mDocument->write(out));
    corvane_test::ReadBack back(corvane_test::contents(stream));
    ReadBlock block(label("DocSO"), back.serializer);
    ASSERT_TRUE(block.found());
    struct Expected
    {
        const char* field;
        uint32_t value;
    };
    const Expected unsigned32[] = {{"sshotw", 1920}, {"sshotsh", 1080}, {"sshotsp", 3}, {"sshotfmt", 1},
                                   {"ttfrm", 30},    {"aamode", 1},     {"resmode", 1}, {"logoS", 1},
                                   {"ttmode", 0},    {"3dmode", 0}};
    for (const Expected& e : unsigned32) {
        // Every seed differs from the value expected, so a read that reports success without
        // storing anything still fails the check.
        uint32_t value = 99;
        EXPECT_TRUE(block.read(label(e.field), &value, 1)) << e.field;
        EXPECT_EQ(value, e.value) << e.field;
    }
    const Expected flags[] = {{"logo", 1},     {"logoColr", 1}, {"ttdir", 1},   {"hideLogo", 0}, {"logoDark", 0},
                              {"sshottra", 0}, {"3dswap", 0},   {"retina", 0},  {"drawWire", 0}, {"occ", 0},
                              {"bigshad", 0},  {"ssrefl", 0}};
    for (const Expected& e : flags) {
        // Starts each flag at the opposite of what is expected, for the same reason as the seed
        // above.
        bool value = e.value == 0;
        EXPECT_TRUE(block.read(label(e.field), &value, 1)) << e.field;
        EXPECT_EQ(value, e.value != 0) << e.field;
    }
    struct Decimal
    {
        const char* field;
        float value;
    };
    const Decimal floats[] = {{"ttdur", 1.0f},  {"3dIPD", 0.1f},  {"logoX", 1.0f},    {"logoY", 0.0f},
                              {"medIOR", 1.003f}, {"occStr", 1.5f}, {"occSize", 0.04f}};
    for (const Decimal& e : floats) {
        float value = -1.0f;
        EXPECT_TRUE(block.read(label(e.field), &value, 1)) << e.field;
        EXPECT_EQ(value, e.value) << e.field;
    }
    float rates[3] = {1.0f, 1.0f, 1.0f};
    EXPECT_TRUE(block.read(label("ttrat"), rates, 3));
    // All three rates start at 1, so a sum of 0 shows the read stored zeros over them.
    EXPECT_EQ(rates[0] + rates[1] + rates[2], 0.0f);
    // The viewport camera is stored as 64 bits, and 0 means no camera is chosen.
    uint64_t camera = 5;
    EXPECT_TRUE(block.read(label("vpcam"), &camera, 1));
    EXPECT_EQ(camera, 0u);
}

TEST_F(DocumentSceneObjectTest, RenderSettingsKeepAlphaAndLeavePerRenderMembersOut)
{
    Scene* scene = mScene.get();
    SceneRenderOptions& options = scene->mDocument->mRenderOptions;
    options.mClearColor = vect(0.1f, 0.2f, 0.3f, 0.25f);
    options.mWireColor = vect(0.4f, 0.5f, 0.6f, 0.75f);
    options.mOcclusion = true;
    options.mOcclusionSize = 0.5f;
    options.mDrawSky = false;
    options.mSelectionHighlight = true;
    options.mNeedsDepth = true;
    options.mView.mFieldOfView = 10.0f;
    options.mExtraWorldMatrix[12] = 3.0f;
    SmartReference<Scene> other = new Scene();
    // Writes the whole scene and reads it into a second scene, so only what was saved reaches the
    // second scene.
    ASSERT_TRUE(corvane_test::readScene(*other, corvane_test::writeScene(*scene)));
    const SceneRenderOptions& read = other->mDocument->mRenderOptions;
    // Checking the alpha (w) alongside another channel shows all four colour channels are stored,
    // not just RGB.
    EXPECT_EQ(read.mClearColor.w, 0.25f);
    EXPECT_EQ(read.mClearColor.z, 0.3f);
    EXPECT_EQ(read.mWireColor.w, 0.75f);
    EXPECT_EQ(read.mWireColor.x, 0.4f);
    EXPECT_TRUE(read.mOcclusion);
    EXPECT_EQ(read.mOcclusionSize, 0.5f);
    // Sky drawing, selection highlight, depth need, field of view and the extra world matrix are
    // not saved, so each comes back equal to a default SceneRenderOptions.
    const SceneRenderOptions defaults;
    EXPECT_EQ(read.mDrawSky, defaults.mDrawSky);
    EXPECT_EQ(read.mSelectionHighlight, defaults.mSelectionHighlight);
    EXPECT_EQ(read.mNeedsDepth, defaults.mNeedsDepth);
    EXPECT_EQ(read.mView.mFieldOfView, defaults.mView.mFieldOfView);
    EXPECT_EQ(read.mExtraWorldMatrix[12], 0.0f);
}

TEST_F(DocumentSceneObjectTest, MissingFieldsKeepTheDefaults)
{
    Scene* scene = mScene.get();
    // The file holds only "ttfrm", as a signed 32-bit value.
    ASSERT_TRUE(corvane_test::readScene(*scene, documentWith("ttfrm", int32_t{24})));
    const DocumentSceneObject& document = *scene->mDocument;
    EXPECT_EQ(document.mTurntableFrameRate, 24);
    for (float rate : document.mTurntableRates)
        EXPECT_EQ(rate, 0.0f);
    // Fields absent from the block keep their defaults, for example a capture width of 1920.
    EXPECT_EQ(document.mCaptureWidth, 1920u);
    EXPECT_TRUE(document.mWatermark.mEnabled);
}

TEST_F(DocumentSceneObjectTest, CountsThatAreShiftedOrSquaredStayInRange)
{
    struct Case
    {
        const char* field;
        int32_t stored;
        int32_t expected;
    };
    // Out of range counts as missing; the lists of choices check the rest
    // where they are used, so those values are kept.
    const Case cases[] = {
        {"3dmode", 3, 3},   {"3dmode", 4, 0},   {"3dmode", -1, 0},      {"logoS", 0, 0},
        {"logoS", 2, 1},    {"logoS", -1, 1},   {"sshotsp", 4, 4},      {"sshotsp", 5, 3},
        {"sshotsp", 1 << 30, 3}, {"sshotfmt", 9, 9}, {"ttmode", -3, -3}, {"aamode", 7, 7},
    };
    // The same scene is reused for every case; a case expecting 0 after one that stored 3 shows
    // each read starts again from the defaults.
    for (const Case& c : cases) {
        Scene* scene = mScene.get();
        ASSERT_TRUE(corvane_test::readScene(*scene, documentWith(c.field, c.stored))) << c.field;
        const DocumentSceneObject& d = *scene->mDocument;
        // Pairs each field name with the member it fills, so only the member belonging to the
        // current case is checked.
        const std::pair<const char*, int64_t> members[] = {
            {"3dmode", d.mStereoMode},      {"logoS", d.mWatermark.mScaleShift}, {"sshotsp", d.mCaptureSampling},
            {"sshotfmt", d.mCaptureFormat}, {"ttmode", d.mTurntableMode},        {"aamode", d.mAntiAliasing},
        };
        for (const auto& member : members) {
            if (std::string(member.first) == c.field) {
                // For example, "sshotsp" 5 is out of range, so the default 3 stays, while 4 is
                // accepted as stored.
                EXPECT_EQ(member.second, c.expected) << c.field << " " << c.stored;
            }
        }
    }
}

TEST_F(DocumentSceneObjectTest, FieldOfTheWrongSizeLeavesTheMemberWhole)
{
    Scene* scene = mScene.get();
    // Stores a 4-byte value where the reader expects 8 bytes, so the value is rejected instead of
    // filling half the member, and the camera stays 0.
    ASSERT_TRUE(corvane_test::readScene(*scene, documentWith("vpcam", uint32_t{0xffffffffu})));
    EXPECT_EQ(scene->mDocument->mViewportCamera, 0u);
}

} // namespace
} // namespace vesk
