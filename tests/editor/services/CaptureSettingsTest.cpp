/*
 * Checks that CaptureSettings::of copies the document's capture and turntable fields and that
 * applyTo writes them back. The fields are set from seed 1, copied, overwritten from seed 2 and
 * restored, and the result is compared with a fresh document set from seed 1.
 */
#include "corvane/editor/services/CaptureSettings.h"

#include <gtest/gtest.h>

#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "support/GLTest.h"

namespace vesk {
namespace {

using CaptureSettingsTest = corvane_test::GLTest;

// Seeds 1 and 2 give every field a different value, e.g. sampling 1 vs 2, transparency 1 vs 0 and
// mode 1 vs 2, so any field left out of the copy shows.
void setAll(DocumentSceneObject& document, int seed)
{
    document.mCaptureWidth = 100 + seed;
    document.mCaptureHeight = 200 + seed;
    document.mCaptureSampling = seed % 5;
    document.mCaptureFormat = seed % 5;
    document.mCaptureTransparency = seed % 2;
    document.mTurntableMode = seed % 3;
    document.mTurntableFrameRate = 10 + seed;
    document.mTurntableDuration = 0.5f + float(seed);
    document.mTurntableClockwise = seed % 2;
}

// Each of the nine fields is changed after the copy and comes back, so a
// field missing from the copy fails.
TEST_F(CaptureSettingsTest, EveryFieldGoesBackToTheDocument)
{
    const SmartReference<Scene> scene = new Scene();
    DocumentSceneObject& document = *scene->mDocument;
    setAll(document, 1);
    const CaptureSettings saved = CaptureSettings::of(document);
    setAll(document, 2);
    saved.applyTo(document);
    const SmartReference<Scene> expected = new Scene();
    setAll(*expected->mDocument, 1);
    // Compares through settingsText, so the check sees every field that text includes.
    EXPECT_EQ(document.settingsText(), expected->mDocument->settingsText());
}

} // namespace
} // namespace vesk
