#include "corvane/scene/objects/DocumentSceneObject.h"

#include "corvane/scene/objects/BlockField.h"

namespace vesk {

namespace {

using Document = DocumentSceneObject;
using DocumentField = BlockField<Document>;

constexpr Serializer::FieldLabel sDocumentBlock = Serializer::makeLabel("DocSO");

// "DocSO" in the order of the file. Counts that are shifted or squared are
// kept small.
const DocumentField sFields[] = {
    DocumentField::of<&Document::mRenderOptions, &SceneRenderOptions::mClearColor>("bgcolor"),
    DocumentField::of<&Document::mRenderOptions, &SceneRenderOptions::mRefractiveIndex>("medIOR"),
    DocumentField::of<&Document::mRenderOptions, &SceneRenderOptions::mWireframe>("drawWire"),
    DocumentField::of<&Document::mRenderOptions, &SceneRenderOptions::mWireColor>("wireCol"),
    DocumentField::of<&Document::mRenderOptions, &SceneRenderOptions::mOcclusion>("occ"),
    DocumentField::of<&Document::mRenderOptions, &SceneRenderOptions::mOcclusionStrength>("occStr"),
    DocumentField::of<&Document::mRenderOptions, &SceneRenderOptions::mOcclusionSize>("occSize"),
    DocumentField::of<&Document::mRenderOptions, &SceneRenderOptions::mHighResShadows>("bigshad"),
    DocumentField::of<&Document::mRenderOptions, &SceneRenderOptions::mLocalReflections>("ssrefl"),
    DocumentField::of<&Document::mWatermark, &WatermarkRenderOptions::mEnabled>("logo"),
    DocumentField::of<&Document::mWatermark, &WatermarkRenderOptions::mHideInViewport>("hideLogo"),
    DocumentField::of<&Document::mWatermark, &WatermarkRenderOptions::mX>("logoX"),
    DocumentField::of<&Document::mWatermark, &WatermarkRenderOptions::mY>("logoY"),
    DocumentField::of<&Document::mWatermark, &WatermarkRenderOptions::mScaleShift>("logoS", 1),
    DocumentField::of<&Document::mWatermark, &WatermarkRenderOptions::mDark>("logoDark"),
    DocumentField::of<&Document::mWatermark, &WatermarkRenderOptions::mTwoTone>("logoColr"),
    DocumentField::of<&Document::mCaptureWidth>("sshotw"),
    DocumentField::of<&Document::mCaptureHeight>("sshotsh"),
    DocumentField::of<&Document::mCaptureSampling>("sshotsp", 4),
    DocumentField::of<&Document::mCaptureFormat>("sshotfmt"),
    DocumentField::of<&Document::mCaptureTransparency>("sshottra"),
    DocumentField::of<&Document::mTurntableMode>("ttmode"),
    DocumentField::of<&Document::mTurntableFrameRate>("ttfrm"),
    DocumentField::of<&Document::mTurntableDuration>("ttdur"),
    DocumentField::of<&Document::mTurntableClockwise>("ttdir"),
    DocumentField::of<&Document::mTurntableRates>("ttrat"),
    DocumentField::of<&Document::mStereoMode>("3dmode", Document::STEREO_HMD),
    DocumentField::of<&Document::mEyeSeparation>("3dIPD"),
    DocumentField::of<&Document::mSwapEyes>("3dswap"),
    DocumentField::of<&Document::mAntiAliasing>("aamode"),
    DocumentField::of<&Document::mResolutionMode>("resmode"),
    DocumentField::of<&Document::mRetina>("retina"),
    DocumentField::of<&Document::mViewportCamera>("vpcam"),
};

} // namespace

std::string DocumentSceneObject::settingsText() const
{
    return DocumentField::textOf(sFields, *this);
}

bool DocumentSceneObject::write(Serializer& out) const
{
    if (!SceneObject::write(out))
        return false;
    WriteBlock block(sDocumentBlock, out);
    DocumentField::writeAll(block, sFields, *this);
    return block.commit();
}

void DocumentSceneObject::read(Serializer& in)
{
    SceneObject::read(in);
    ReadBlock block(sDocumentBlock, in);
    DocumentField::readAll(block, sFields, *this);
}

} // namespace vesk
