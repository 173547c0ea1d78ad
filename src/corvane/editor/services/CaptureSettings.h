#pragma once

#include <cstdint>

namespace vesk {

class DocumentSceneObject;

// The document's nine capture and turntable-capture fields, as a copy the
// capture window puts back on "Cancel".
struct CaptureSettings
{
    static CaptureSettings of(const DocumentSceneObject& document);
    void applyTo(DocumentSceneObject& document) const;

    uint32_t mCaptureWidth = 0;
    uint32_t mCaptureHeight = 0;
    uint32_t mCaptureSampling = 0;
    int32_t mCaptureFormat = 0;
    bool mCaptureTransparency = false;
    int32_t mTurntableMode = 0;
    int32_t mTurntableFrameRate = 0;
    float mTurntableDuration = 0.0f;
    bool mTurntableClockwise = false;
};

} // namespace vesk
