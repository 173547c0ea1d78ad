/*
 * Copies the document's capture and turntable fields into a value and back. Both directions go
 * through one template, so they name the same fields.
 */
#include "corvane/editor/services/CaptureSettings.h"

#include "corvane/scene/objects/DocumentSceneObject.h"

namespace vesk {

namespace {

// The nine fields, from either holder to the other: the one list of them.
template <typename From, typename To>
void copyFields(const From& from, To& to)
{
    // From and To need only these members by name. A field left off this list is neither saved nor
    // put back on Cancel.
    to.mCaptureWidth = from.mCaptureWidth;
    to.mCaptureHeight = from.mCaptureHeight;
    to.mCaptureSampling = from.mCaptureSampling;
    to.mCaptureFormat = from.mCaptureFormat;
    to.mCaptureTransparency = from.mCaptureTransparency;
    to.mTurntableMode = from.mTurntableMode;
    to.mTurntableFrameRate = from.mTurntableFrameRate;
    to.mTurntableDuration = from.mTurntableDuration;
    to.mTurntableClockwise = from.mTurntableClockwise;
}

} // namespace

CaptureSettings CaptureSettings::of(const DocumentSceneObject& document)
{
    CaptureSettings settings;
    copyFields(document, settings);
    return settings;
}

void CaptureSettings::applyTo(DocumentSceneObject& document) const
{
    copyFields(*this, document);
}

} // namespace vesk
