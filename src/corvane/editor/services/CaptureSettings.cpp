#include "corvane/editor/services/CaptureSettings.h"

#include "corvane/scene/objects/DocumentSceneObject.h"

namespace vesk {

CaptureSettings CaptureSettings::of(const DocumentSceneObject& document)
{
    CaptureSettings settings;
    settings.mCaptureWidth = document.mCaptureWidth;
    settings.mCaptureHeight = document.mCaptureHeight;
    settings.mCaptureSampling = document.mCaptureSampling;
    settings.mCaptureFormat = document.mCaptureFormat;
    settings.mCaptureTransparency = document.mCaptureTransparency;
    settings.mTurntableMode = document.mTurntableMode;
    settings.mTurntableFrameRate = document.mTurntableFrameRate;
    settings.mTurntableDuration = document.mTurntableDuration;
    settings.mTurntableClockwise = document.mTurntableClockwise;
    return settings;
}

void CaptureSettings::applyTo(DocumentSceneObject& document) const
{
    document.mCaptureWidth = mCaptureWidth;
    document.mCaptureHeight = mCaptureHeight;
    document.mCaptureSampling = mCaptureSampling;
    document.mCaptureFormat = mCaptureFormat;
    document.mCaptureTransparency = mCaptureTransparency;
    document.mTurntableMode = mTurntableMode;
    document.mTurntableFrameRate = mTurntableFrameRate;
    document.mTurntableDuration = mTurntableDuration;
    document.mTurntableClockwise = mTurntableClockwise;
}

} // namespace vesk
