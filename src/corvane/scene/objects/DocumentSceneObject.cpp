/*
 * Reads, writes and describes a document object's settings through the one table sFields, so the
 * file layout and the settings text always list the same fields in the same order. write puts the
 * base object's data first and then a single "DocSO" block holding every field in table order, and
 * read takes them back in that order. settingsText renders the same table as text.
 */
#include "corvane/scene/objects/DocumentSceneObject.h"

#include "corvane/scene/objects/BlockField.h"

namespace vesk {

namespace {

using Document = DocumentSceneObject;
using Field = BlockField<Document>;

// The label that opens the block in both write and read; the two must use the same one for a saved
// file to load.
constexpr Serializer::FieldLabel sDocumentBlock = Serializer::makeLabel("DocSO");

// "DocSO" in the order of the file. Counts that are shifted or squared are
// kept small.
const Field sFields[] = {
    Field::of<&Document::mRenderOptions, &SceneRenderOptions::mClearColor>("bgcolor"),
    Field::of<&Document::mRenderOptions, &SceneRenderOptions::mRefractiveIndex>("medIOR"),
    Field::of<&Document::mRenderOptions, &SceneRenderOptions::mWireframe>("drawWire"),
    Field::of<&Document::mRenderOptions, &SceneRenderOptions::mWireColor>("wireCol"),
    Field::of<&Document::mRenderOptions, &SceneRenderOptions::mOcclusion>("occ"),
    Field::of<&Document::mRenderOptions, &SceneRenderOptions::mOcclusionStrength>("occStr"),
    Field::of<&Document::mRenderOptions, &SceneRenderOptions::mOcclusionSize>("occSize"),
    Field::of<&Document::mRenderOptions, &SceneRenderOptions::mHighResShadows>("bigshad"),
    Field::of<&Document::mRenderOptions, &SceneRenderOptions::mLocalReflections>("ssrefl"),
    Field::of<&Document::mWatermark, &WatermarkRenderOptions::mEnabled>("logo"),
    Field::of<&Document::mWatermark, &WatermarkRenderOptions::mHideInViewport>("hideLogo"),
    Field::of<&Document::mWatermark, &WatermarkRenderOptions::mX>("logoX"),
    Field::of<&Document::mWatermark, &WatermarkRenderOptions::mY>("logoY"),
    Field::of<&Document::mWatermark, &WatermarkRenderOptions::mScaleShift>("logoS", 1),
    Field::of<&Document::mWatermark, &WatermarkRenderOptions::mDark>("logoDark"),
    Field::of<&Document::mWatermark, &WatermarkRenderOptions::mTwoTone>("logoColr"),
    Field::of<&Document::mCaptureWidth>("sshotw"),
    Field::of<&Document::mCaptureHeight>("sshotsh"),
    Field::of<&Document::mCaptureSampling>("sshotsp", 4),
    Field::of<&Document::mCaptureFormat>("sshotfmt"),
    Field::of<&Document::mCaptureTransparency>("sshottra"),
    Field::of<&Document::mTurntableMode>("ttmode"),
    Field::of<&Document::mTurntableFrameRate>("ttfrm"),
    Field::of<&Document::mTurntableDuration>("ttdur"),
    Field::of<&Document::mTurntableClockwise>("ttdir"),
    Field::of<&Document::mTurntableRates>("ttrat"),
    Field::of<&Document::mStereoMode>("3dmode", Document::STEREO_HMD),
    Field::of<&Document::mEyeSeparation>("3dIPD"),
    Field::of<&Document::mSwapEyes>("3dswap"),
    Field::of<&Document::mAntiAliasing>("aamode"),
    Field::of<&Document::mResolutionMode>("resmode"),
    Field::of<&Document::mRetina>("retina"),
    Field::of<&Document::mViewportCamera>("vpcam"),
};

} // namespace

std::string DocumentSceneObject::settingsText() const
{
    // Uses the same table as write and read, so the text names exactly the fields that are saved.
    return Field::textOf(sFields, *this);
}

bool DocumentSceneObject::write(Serializer& out) const
{
    // A failed base write returns false here, so no "DocSO" block follows base data that was not
    // fully written.
    if (!SceneObject::write(out))
        return false;
    WriteBlock block(sDocumentBlock, out);
    // Fields go out in table order, so reordering or inserting entries in sFields changes the file
    // layout.
    Field::writeAll(block, sFields, *this);
    // The result of committing the block becomes the result of the whole write.
    return block.commit();
}

void DocumentSceneObject::read(Serializer& in)
{
    // The base data comes first in the stream, so it is read before the block, mirroring write.
    SceneObject::read(in);
    ReadBlock block(sDocumentBlock, in);
    // Reads each field in the same table order that write stored them.
    Field::readAll(block, sFields, *this);
}

} // namespace vesk
