/*
 * Defines Mat's state and its out-of-line operations. The three stacks are constant-initialised to
 * all-identity entries with the top at 0, each holding the dirty bits of the derived matrices it
 * feeds. The model stack starts active, and the derived matrices start as identity with no dirty
 * bit set, which is consistent because products and inverses of identities are identity. Every
 * change to a top calls markDirty, so the inline getters in Mat.h recompute a derived matrix only
 * on its next request.
 */
#include "cpr/src/Mat.h"

#include <cmath>

#include "cpr/src/ConstInit.h"
#include "cpr/src/ErrorCallback.h"

namespace cpr {

namespace {

constexpr Mat::Matrix kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// A stack whose every entry is the identity, its top at the bottom entry.
constexpr Mat::Stack makeStack(uint32_t dependants)
{
    Mat::Stack stack = {};
    for (Mat::Matrix& matrix : stack.mMatrices)
        matrix = kIdentity;
    stack.mTop = 0;
    stack.mDependants = dependants;
    return stack;
}

// The derived matrices whose formula involves each stack, directly or
// through another derived matrix.
constexpr uint32_t kModelDependants = Mat::DIRTY_INV_MODEL | Mat::DIRTY_MODEL_VIEW | Mat::DIRTY_MODEL_VIEW_PROJ |
    Mat::DIRTY_INV_MODEL_VIEW | Mat::DIRTY_INV_MODEL_VIEW_PROJ | Mat::DIRTY_INV_MODEL_TRANS |
    Mat::DIRTY_INV_MODEL_VIEW_TRANS | Mat::DIRTY_INV_MODEL_VIEW_PROJ_TRANS;
// The view matrix enters every product, so it marks 10 of the 13 bits: all of them except the
// inverse and inverse transpose of the model and the inverse of the projection.
constexpr uint32_t kViewDependants = Mat::DIRTY_INV_VIEW | Mat::DIRTY_MODEL_VIEW | Mat::DIRTY_VIEW_PROJ |
    Mat::DIRTY_MODEL_VIEW_PROJ | Mat::DIRTY_INV_MODEL_VIEW | Mat::DIRTY_INV_VIEW_PROJ |
    Mat::DIRTY_INV_MODEL_VIEW_PROJ | Mat::DIRTY_INV_MODEL_VIEW_TRANS | Mat::DIRTY_INV_VIEW_PROJ_TRANS |
    Mat::DIRTY_INV_MODEL_VIEW_PROJ_TRANS;
// Seven bits: the inverse of the projection and every product that contains it, together with
// their inverses and transposes.
constexpr uint32_t kProjectionDependants = Mat::DIRTY_INV_PROJ | Mat::DIRTY_VIEW_PROJ | Mat::DIRTY_MODEL_VIEW_PROJ |
    Mat::DIRTY_INV_VIEW_PROJ | Mat::DIRTY_INV_MODEL_VIEW_PROJ | Mat::DIRTY_INV_VIEW_PROJ_TRANS |
    Mat::DIRTY_INV_MODEL_VIEW_PROJ_TRANS;

// The common part of both perspective loads; m[10] and m[14] are the caller's.
float* loadPerspectiveScale(float fovY, float aspect)
{
    // Half the angle in radians: pi/360 rounded to single precision.
    const float s = std::tan(fovY * 0.008726647f);
    // Writes the active top, whatever the mode; the callers then set m[10] and m[14] and call
    // markDirty themselves.
    float* m = Mat::getTop();
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    // For example, with fovY 90, s = tan 45° = 1; with aspect 2, m[0] = 0.5 and m[5] = 1.
    m[0] = (1.0f / s) / aspect;
    m[5] = 1.0f / s;
    // Row 3, column 2: the clip w becomes -z of the eye-space point, which gives the perspective
    // divide.
    m[11] = -1.0f;
    return m;
}

} // namespace

CPR_CONSTINIT Mat::Stack Mat::sModelStack = makeStack(kModelDependants);
CPR_CONSTINIT Mat::Stack Mat::sViewStack = makeStack(kViewDependants);
CPR_CONSTINIT Mat::Stack Mat::sProjectionStack = makeStack(kProjectionDependants);
Mat::Stack* const Mat::sStackList[MODE_COUNT] = {&sModelStack, &sViewStack, &sProjectionStack};
CPR_CONSTINIT Mat::Stack* Mat::sActiveStack = &sModelStack;
const Mat::Matrix Mat::sIdentity = kIdentity;
// No bit is set, since every derived identity already matches the identity tops.
CPR_CONSTINIT uint32_t Mat::sDirtyFlags = 0;

CPR_CONSTINIT Mat::Matrix Mat::sInvModel = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sInvView = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sInvProj = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sModelView = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sViewProj = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sModelViewProj = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sInvModelView = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sInvViewProj = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sInvModelViewProj = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sInvModelTrans = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sInvModelViewTrans = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sInvViewProjTrans = kIdentity;
CPR_CONSTINIT Mat::Matrix Mat::sInvModelViewProjTrans = kIdentity;

Mat::Mode Mat::getMode()
{
    for (uint32_t mode = 0; mode < MODE_COUNT; ++mode) {
        if (sStackList[mode] == sActiveStack)
            return Mode(mode);
    }
    return MODE_MODEL;
}

void Mat::setMode(Mode mode)
{
    // Values from MODE_COUNT upward, such as 3, have no stack and are refused.
    if (mode >= MODE_COUNT) {
        CPR_REPORT_ARGS("setMode", "invalid matrix mode %u", unsigned(mode));
        return;
    }
    sActiveStack = sStackList[mode];
}

void Mat::push()
{
    Stack& stack = *sActiveStack;
    // At top 15 the sixteenth entry is already in use, so the push is refused.
    if (stack.mTop + 1 >= sStackDepth) {
        CPR_REPORT_ARGS("push", "matrix stack is full (%i entries)", sStackDepth);
        return;
    }
    // The new top is a copy of the old one, so no derived matrix goes stale and push does not mark
    // anything dirty.
    stack.mMatrices[stack.mTop + 1] = stack.mMatrices[stack.mTop];
    ++stack.mTop;
}

void Mat::pop()
{
    Stack& stack = *sActiveStack;
    if (stack.mTop == 0) {
        CPR_REPORT("pop", "cannot pop the bottom entry of a matrix stack");
        return;
    }
    // The top is now the entry below, whose contents may differ, so the dependants are marked
    // dirty.
    --stack.mTop;
    markDirty();
}

const float* Mat::getInverseModelViewTranspose()
{
    // getModelView brings the model view up to date first; its inverse is then shared through
    // sInvModelView with getInverseModelView.
    return inverseTranspose(DIRTY_INV_MODEL_VIEW_TRANS, DIRTY_INV_MODEL_VIEW, getModelView(), sInvModelView,
                            sInvModelViewTrans);
}

void Mat::loadOrtho(float left, float right, float bottom, float top, float near, float far, float depthBias)
{
    float* m = getTop();
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    // Maps left to -1 and right to 1. For example, with left 0 and right 800, m[0] = 2/800 and
    // m[12] = -1, so x = 800 gives 1.
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    // With depthBias 0, this is the plain z scale; each unit of bias adds sDepthBiasStep to it.
    m[10] = depthBias * sDepthBiasStep - 2.0f / (far - near);
    m[12] = -(left + right) / (right - left);
    m[13] = -(bottom + top) / (top - bottom);
    // Maps z = -near to -1 and z = -far to 1.
    m[14] = -(near + far) / (far - near);
    m[15] = 1.0f;
    markDirty();
}

void Mat::loadPerspective(float fovY, float aspect, float near, float far, float depthBias)
{
    float* m = loadPerspectiveScale(fovY, aspect);
    m[10] = depthBias * sDepthBiasStep + (near + far) / (near - far);
    m[14] = 2.0f * far * near / (near - far);
    markDirty();
}

void Mat::loadPerspectiveInfinite(float fovY, float aspect, float near, float depthBias)
{
    float* m = loadPerspectiveScale(fovY, aspect);
    // These are the limits of the terms in loadPerspective as far grows without bound: (near +
    // far) / (near - far) tends to -1, and 2 far near / (near - far) tends to -2 near.
    m[10] = depthBias * sDepthBiasStep - 1.0f;
    m[14] = -2.0f * near;
    markDirty();
}

void Mat::multiply(const float* a, const float* b, float* out)
{
    // a's four columns stay in registers for the whole product; each column of out is a's columns
    // weighted by the entries of the same column of b.
    const __m128 a0 = _mm_loadu_ps(a), a1 = _mm_loadu_ps(a + 4), a2 = _mm_loadu_ps(a + 8), a3 = _mm_loadu_ps(a + 12);
    // Each column of b is read before the same column of out is written.
    for (int column = 0; column < 16; column += 4)
        _mm_storeu_ps(out + column, combineColumns(a0, a1, a2, a3, _mm_loadu_ps(b + column)));
}

void Mat::translate(float x, float y, float z)
{
    // Only the last column changes: column 3 becomes top x (x, y, z, 1).
    float* m = getTop();
    // For example, on an identity top, m[12..14] gain x, y and z and become the translation.
    for (int row = 0; row < 4; ++row)
        m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
    markDirty();
}

void Mat::postmultiply(float* m, const float* b)
{
    // multiply may not write over its first input.
    float product[16];
    // The product goes into a temporary and is copied back, since m is both the first input and
    // the destination.
    multiply(m, b, product);
    for (int i = 0; i < 16; ++i)
        m[i] = product[i];
}

} // namespace cpr
