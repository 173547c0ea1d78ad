#include "cpr/src/Mat.h"

#include <xmmintrin.h>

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
constexpr uint32_t kViewDependants = Mat::DIRTY_INV_VIEW | Mat::DIRTY_MODEL_VIEW | Mat::DIRTY_VIEW_PROJ |
    Mat::DIRTY_MODEL_VIEW_PROJ | Mat::DIRTY_INV_MODEL_VIEW | Mat::DIRTY_INV_VIEW_PROJ |
    Mat::DIRTY_INV_MODEL_VIEW_PROJ | Mat::DIRTY_INV_MODEL_VIEW_TRANS | Mat::DIRTY_INV_VIEW_PROJ_TRANS |
    Mat::DIRTY_INV_MODEL_VIEW_PROJ_TRANS;
constexpr uint32_t kProjectionDependants = Mat::DIRTY_INV_PROJ | Mat::DIRTY_VIEW_PROJ | Mat::DIRTY_MODEL_VIEW_PROJ |
    Mat::DIRTY_INV_VIEW_PROJ | Mat::DIRTY_INV_MODEL_VIEW_PROJ | Mat::DIRTY_INV_VIEW_PROJ_TRANS |
    Mat::DIRTY_INV_MODEL_VIEW_PROJ_TRANS;

// One column of a x b: the columns of a weighted by the entries of b's column.
inline __m128 combineColumns(__m128 a0, __m128 a1, __m128 a2, __m128 a3, __m128 column)
{
    __m128 sum = _mm_mul_ps(a0, _mm_shuffle_ps(column, column, _MM_SHUFFLE(0, 0, 0, 0)));
    sum = _mm_add_ps(sum, _mm_mul_ps(a1, _mm_shuffle_ps(column, column, _MM_SHUFFLE(1, 1, 1, 1))));
    sum = _mm_add_ps(sum, _mm_mul_ps(a2, _mm_shuffle_ps(column, column, _MM_SHUFFLE(2, 2, 2, 2))));
    return _mm_add_ps(sum, _mm_mul_ps(a3, _mm_shuffle_ps(column, column, _MM_SHUFFLE(3, 3, 3, 3))));
}

// 2 x 2 matrices packed (x, y, z, w) = [[x, y], [z, w]]; adj is the adjugate.
#define CPR_SWIZZLE(v, a, b, c, d) _mm_shuffle_ps(v, v, _MM_SHUFFLE(d, c, b, a))

inline __m128 mul2(__m128 a, __m128 b)
{
    return _mm_add_ps(_mm_mul_ps(CPR_SWIZZLE(a, 0, 0, 2, 2), CPR_SWIZZLE(b, 0, 1, 0, 1)),
                      _mm_mul_ps(CPR_SWIZZLE(a, 1, 1, 3, 3), CPR_SWIZZLE(b, 2, 3, 2, 3)));
}

// adj(a) x b
inline __m128 adjMul2(__m128 a, __m128 b)
{
    return _mm_sub_ps(_mm_mul_ps(CPR_SWIZZLE(a, 3, 3, 0, 0), b),
                      _mm_mul_ps(CPR_SWIZZLE(a, 1, 1, 2, 2), CPR_SWIZZLE(b, 2, 3, 0, 1)));
}

// a x adj(b)
inline __m128 mulAdj2(__m128 a, __m128 b)
{
    return _mm_sub_ps(_mm_mul_ps(a, CPR_SWIZZLE(b, 3, 0, 3, 0)),
                      _mm_mul_ps(CPR_SWIZZLE(a, 1, 0, 3, 2), CPR_SWIZZLE(b, 2, 1, 2, 1)));
}

// The common part of both perspective loads; m[10] and m[14] are the caller's.
float* loadPerspectiveScale(float fovY, float aspect)
{
    // Half the angle in radians: pi/360 rounded to single precision.
    const float s = std::tan(fovY * 0.008726647f);
    float* m = Mat::getTop();
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m[0] = (1.0f / s) / aspect;
    m[5] = 1.0f / s;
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
    if (mode >= MODE_COUNT) {
        CPR_REPORT_ARGS("setMode", "invalid matrix mode %u", unsigned(mode));
        return;
    }
    sActiveStack = sStackList[mode];
}

void Mat::push()
{
    Stack& stack = *sActiveStack;
    if (stack.mTop + 1 >= sStackDepth) {
        CPR_REPORT_ARGS("push", "matrix stack is full (%i entries)", sStackDepth);
        return;
    }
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
    --stack.mTop;
    markDirty();
}

void Mat::load(const float* m)
{
    // Whole vectors: the SIMD products that read the top next could not take
    // it from sixteen separate float stores without a stall.
    float* top = getTop();
    for (int column = 0; column < 16; column += 4)
        _mm_store_ps(top + column, _mm_loadu_ps(m + column));
    markDirty();
}

const float* Mat::getInverseModelViewTranspose()
{
    if (refresh(DIRTY_INV_MODEL_VIEW_TRANS))
        transpose(getInverseModelView(), sInvModelViewTrans.m);
    return sInvModelViewTrans.m;
}

void Mat::loadOrtho(float left, float right, float bottom, float top, float near, float far, float depthBias)
{
    float* m = getTop();
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = depthBias * sDepthBiasStep - 2.0f / (far - near);
    m[12] = -(left + right) / (right - left);
    m[13] = -(bottom + top) / (top - bottom);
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
    m[10] = depthBias * sDepthBiasStep - 1.0f;
    m[14] = -2.0f * near;
    markDirty();
}

void Mat::multiply(const float* a, const float* b, float* out)
{
    const __m128 a0 = _mm_loadu_ps(a), a1 = _mm_loadu_ps(a + 4), a2 = _mm_loadu_ps(a + 8), a3 = _mm_loadu_ps(a + 12);
    // Each column of b is read before the same column of out is written.
    for (int column = 0; column < 16; column += 4)
        _mm_storeu_ps(out + column, combineColumns(a0, a1, a2, a3, _mm_loadu_ps(b + column)));
}

void Mat::multiplySIMD(const float* a, const float* b, float* out)
{
    const __m128 a0 = _mm_load_ps(a), a1 = _mm_load_ps(a + 4), a2 = _mm_load_ps(a + 8), a3 = _mm_load_ps(a + 12);
    const __m128 b0 = _mm_load_ps(b), b1 = _mm_load_ps(b + 4), b2 = _mm_load_ps(b + 8), b3 = _mm_load_ps(b + 12);
    _mm_store_ps(out, combineColumns(a0, a1, a2, a3, b0));
    _mm_store_ps(out + 4, combineColumns(a0, a1, a2, a3, b1));
    _mm_store_ps(out + 8, combineColumns(a0, a1, a2, a3, b2));
    _mm_store_ps(out + 12, combineColumns(a0, a1, a2, a3, b3));
}

void Mat::translate(float x, float y, float z)
{
    // Only the last column changes: column 3 becomes top x (x, y, z, 1).
    float* m = getTop();
    for (int row = 0; row < 4; ++row)
        m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
    markDirty();
}

void Mat::postmultiply(float* m, const float* b)
{
    // multiply may not write over its first input.
    float product[16];
    multiply(m, b, product);
    for (int i = 0; i < 16; ++i)
        m[i] = product[i];
}

// Cramer's rule on 2 x 2 blocks [[A, B], [C, D]] of the matrix: each block of
// the inverse comes from products of the blocks and their adjugates. The
// formula is the same for a matrix and its transpose, so it serves the
// column-major layout as it stands.
void Mat::invertSIMD(const float* m, float* out)
{
    const __m128 r0 = _mm_load_ps(m), r1 = _mm_load_ps(m + 4), r2 = _mm_load_ps(m + 8), r3 = _mm_load_ps(m + 12);
    const __m128 a = _mm_movelh_ps(r0, r1);
    const __m128 b = _mm_movehl_ps(r1, r0);
    const __m128 c = _mm_movelh_ps(r2, r3);
    const __m128 d = _mm_movehl_ps(r3, r2);

    // |A|, |B|, |C|, |D| in the four lanes.
    const __m128 determinants =
        _mm_sub_ps(_mm_mul_ps(_mm_shuffle_ps(r0, r2, _MM_SHUFFLE(2, 0, 2, 0)),
                              _mm_shuffle_ps(r1, r3, _MM_SHUFFLE(3, 1, 3, 1))),
                   _mm_mul_ps(_mm_shuffle_ps(r0, r2, _MM_SHUFFLE(3, 1, 3, 1)),
                              _mm_shuffle_ps(r1, r3, _MM_SHUFFLE(2, 0, 2, 0))));
    const __m128 detA = CPR_SWIZZLE(determinants, 0, 0, 0, 0);
    const __m128 detB = CPR_SWIZZLE(determinants, 1, 1, 1, 1);
    const __m128 detC = CPR_SWIZZLE(determinants, 2, 2, 2, 2);
    const __m128 detD = CPR_SWIZZLE(determinants, 3, 3, 3, 3);

    const __m128 dc = adjMul2(d, c);
    const __m128 ab = adjMul2(a, b);
    __m128 x = _mm_sub_ps(_mm_mul_ps(detD, a), mul2(b, dc));
    __m128 w = _mm_sub_ps(_mm_mul_ps(detA, d), mul2(c, ab));
    __m128 y = _mm_sub_ps(_mm_mul_ps(detB, c), mulAdj2(d, ab));
    __m128 z = _mm_sub_ps(_mm_mul_ps(detC, b), mulAdj2(a, dc));

    // |M| = |A||D| + |B||C| - trace(adj(A)B adj(D)C)
    __m128 trace = _mm_mul_ps(ab, CPR_SWIZZLE(dc, 0, 2, 1, 3));
    trace = _mm_add_ps(trace, _mm_movehl_ps(trace, trace));
    trace = _mm_add_ss(trace, _mm_shuffle_ps(trace, trace, _MM_SHUFFLE(1, 1, 1, 1)));
    const __m128 determinant = _mm_sub_ss(
        _mm_add_ss(_mm_mul_ss(detA, detD), _mm_mul_ss(detB, detC)), trace);

    // The hardware's approximate reciprocal, refined by one Newton-Raphson
    // step: r' = 2r - r r det.
    __m128 reciprocal = _mm_rcp_ss(determinant);
    reciprocal = _mm_sub_ss(_mm_add_ss(reciprocal, reciprocal),
                            _mm_mul_ss(_mm_mul_ss(reciprocal, reciprocal), determinant));
    reciprocal = CPR_SWIZZLE(reciprocal, 0, 0, 0, 0);
    // The adjugate's signs.
    reciprocal = _mm_mul_ps(reciprocal, _mm_setr_ps(1.0f, -1.0f, -1.0f, 1.0f));
    x = _mm_mul_ps(x, reciprocal);
    y = _mm_mul_ps(y, reciprocal);
    z = _mm_mul_ps(z, reciprocal);
    w = _mm_mul_ps(w, reciprocal);

    _mm_store_ps(out, _mm_shuffle_ps(x, y, _MM_SHUFFLE(1, 3, 1, 3)));
    _mm_store_ps(out + 4, _mm_shuffle_ps(x, y, _MM_SHUFFLE(0, 2, 0, 2)));
    _mm_store_ps(out + 8, _mm_shuffle_ps(z, w, _MM_SHUFFLE(1, 3, 1, 3)));
    _mm_store_ps(out + 12, _mm_shuffle_ps(z, w, _MM_SHUFFLE(0, 2, 0, 2)));
}

void Mat::transpose(const float* m, float* out)
{
    __m128 c0 = _mm_load_ps(m), c1 = _mm_load_ps(m + 4), c2 = _mm_load_ps(m + 8), c3 = _mm_load_ps(m + 12);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    _mm_store_ps(out, c0);
    _mm_store_ps(out + 4, c1);
    _mm_store_ps(out + 8, c2);
    _mm_store_ps(out + 12, c3);
}

} // namespace cpr
