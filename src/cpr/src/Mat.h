#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace cpr {

// The model, view and projection matrix stacks and thirteen matrices derived
// from their tops. Matrices are 16 floats, column-major (row r, column c at
// index 4c + r, translation in 12-14), 16-byte aligned for the SIMD
// operations. A derived matrix is computed on its first request after one of
// its inputs changed: each has a dirty bit, and each stack knows the bits that
// a change of its top makes stale, so a drawing loop that sets the model per
// object pays only for the matrices it asks for. The products, inverses and
// transposes are defined here and always inlined, into the getters and into
// drawing code: called out of line, their calls cost as much as their
// arithmetic, and the optimiser's size limits would keep the inverse out.
#define CPR_MAT_INLINE inline __attribute__((always_inline))

class Mat
{
public:
    enum Mode : uint32_t { MODE_MODEL, MODE_VIEW, MODE_PROJECTION, MODE_COUNT };

    // The dirty bits of the derived matrices.
    enum Dirty : uint32_t {
        DIRTY_INV_MODEL = 1u << 0,
        DIRTY_INV_VIEW = 1u << 1,
        DIRTY_INV_PROJ = 1u << 2,
        DIRTY_MODEL_VIEW = 1u << 3,
        DIRTY_VIEW_PROJ = 1u << 4,
        DIRTY_MODEL_VIEW_PROJ = 1u << 5,
        DIRTY_INV_MODEL_VIEW = 1u << 6,
        DIRTY_INV_VIEW_PROJ = 1u << 7,
        DIRTY_INV_MODEL_VIEW_PROJ = 1u << 8,
        DIRTY_INV_MODEL_TRANS = 1u << 9,
        DIRTY_INV_MODEL_VIEW_TRANS = 1u << 10,
        DIRTY_INV_VIEW_PROJ_TRANS = 1u << 11,
        DIRTY_INV_MODEL_VIEW_PROJ_TRANS = 1u << 12,
    };

    struct alignas(16) Matrix
    {
        float m[16];
    };

    static constexpr int sStackDepth = 16;

    struct Stack
    {
        Matrix mMatrices[sStackDepth];
        int mTop;              // index of the current entry
        uint32_t mDependants;  // the dirty bits a change of the top sets
    };

    // The stack operations act on the active stack.
    static Mode getMode();
    static void setMode(Mode mode);
    // A push above the sixteenth entry or a pop of the bottom one is reported
    // and changes nothing.
    static void push();
    static void pop();
    // m may have any alignment.
    static CPR_MAT_INLINE void load(const float* m);
    static void loadIdentity();
    // The active top times a translation (what was drawn in the new space
    // lands moved by (x, y, z) in the old one); marks the dependants dirty.
    static void translate(float x, float y, float z);
    // Writable: a caller that changes the top in place calls markDirty.
    static float* getTop() { return sActiveStack->mMatrices[sActiveStack->mTop].m; }
    static void markDirty() { sDirtyFlags |= sActiveStack->mDependants; }

    static const float* getModel() { return top(sModelStack); }
    static const float* getView() { return top(sViewStack); }
    static const float* getProjection() { return top(sProjectionStack); }
    static uint32_t getDirtyFlags() { return sDirtyFlags; }

    static const float* getInverseModel();
    static const float* getInverseView();
    static const float* getInverseProjection();
    static const float* getModelView();
    static const float* getViewProjection();
    static const float* getModelViewProjection();
    static const float* getInverseModelView();
    static const float* getInverseViewProjection();
    static const float* getInverseModelViewProjection();
    static const float* getInverseModelTranspose();
    static const float* getInverseModelViewTranspose();
    static const float* getInverseViewProjectionTranspose();
    static const float* getInverseModelViewProjectionTranspose();

    // Replace the active top. fovY is in degrees; depthBias moves the
    // projected depth by multiples of about 2^-15 so overlays can win the
    // depth test against coincident geometry.
    static void loadOrtho(float left, float right, float bottom, float top, float near, float far, float depthBias);
    static void loadPerspective(float fovY, float aspect, float near, float far, float depthBias);
    static void loadPerspectiveInfinite(float fovY, float aspect, float near, float depthBias);

    // out = a x b, any alignment; out may be b but not a.
    static void multiply(const float* a, const float* b, float* out);
    // out = a x b, all 16-byte aligned; out may be a or b.
    static CPR_MAT_INLINE void multiplySIMD(const float* a, const float* b, float* out);
    // m = m x b.
    static void postmultiply(float* m, const float* b);
    // out = inverse(m), both 16-byte aligned; a singular m gives non-finite values.
    static CPR_MAT_INLINE void invertSIMD(const float* m, float* out);

    // The depth moved per unit of depth bias: -(2^-15 + 2^-31).
    static constexpr float sDepthBiasStep = -(65537.0f / 2147483648.0f);

private:
    static const float* top(const Stack& stack) { return stack.mMatrices[stack.mTop].m; }
    // True, with the bit cleared, when the derived matrix must be computed.
    static bool refresh(uint32_t bit)
    {
        if (!(sDirtyFlags & bit))
            return false;
        sDirtyFlags &= ~bit;
        return true;
    }
    static CPR_MAT_INLINE void transpose(const float* m, float* out);
    // The inverse as invertSIMD computes it, before it is stored: its four
    // 2 x 2 blocks, each in the packed layout below, scaled by 1 / |M|.
    struct Blocks
    {
        __m128 x, y, z, w;
    };
    static CPR_MAT_INLINE Blocks invertBlocks(const float* m);
    static CPR_MAT_INLINE void storeBlocks(const Blocks& inverse, float* out);
    static CPR_MAT_INLINE void storeBlocksTransposed(const Blocks& inverse, float* out);
    // A transposed inverse brought up to date, with the inverse it comes
    // from: when both are stale, one inversion writes both, each in its own
    // layout, with no separate transpose.
    static CPR_MAT_INLINE const float* inverseTranspose(uint32_t transposeBit, uint32_t inverseBit,
                                                        const float* source, Matrix& inverse, Matrix& transposed);
    // One column of a x b: the columns of a weighted by the entries of b's column.
    static CPR_MAT_INLINE __m128 combineColumns(__m128 a0, __m128 a1, __m128 a2, __m128 a3, __m128 column);
    // Products of 2 x 2 matrices packed (x, y, z, w) = [[x, y], [z, w]]; adj
    // is the adjugate.
    static CPR_MAT_INLINE __m128 mul2(__m128 a, __m128 b);
    static CPR_MAT_INLINE __m128 adjMul2(__m128 a, __m128 b);
    static CPR_MAT_INLINE __m128 mulAdj2(__m128 a, __m128 b);

    static Stack sModelStack;
    static Stack sViewStack;
    static Stack sProjectionStack;
    static Stack* const sStackList[MODE_COUNT];
    static Stack* sActiveStack;
    static const Matrix sIdentity;
    static uint32_t sDirtyFlags;

    static Matrix sInvModel;
    static Matrix sInvView;
    static Matrix sInvProj;
    static Matrix sModelView;
    static Matrix sViewProj;
    static Matrix sModelViewProj;
    static Matrix sInvModelView;
    static Matrix sInvViewProj;
    static Matrix sInvModelViewProj;
    static Matrix sInvModelTrans;
    static Matrix sInvModelViewTrans;
    static Matrix sInvViewProjTrans;
    static Matrix sInvModelViewProjTrans;
};

// Lane i of the result is lane (A, B, C, D)[i] of v.
#define CPR_MAT_SWIZZLE(v, a, b, c, d) _mm_shuffle_ps(v, v, _MM_SHUFFLE(d, c, b, a))

CPR_MAT_INLINE __m128 Mat::combineColumns(__m128 a0, __m128 a1, __m128 a2, __m128 a3, __m128 column)
{
    __m128 sum = _mm_mul_ps(a0, CPR_MAT_SWIZZLE(column, 0, 0, 0, 0));
    sum = _mm_add_ps(sum, _mm_mul_ps(a1, CPR_MAT_SWIZZLE(column, 1, 1, 1, 1)));
    sum = _mm_add_ps(sum, _mm_mul_ps(a2, CPR_MAT_SWIZZLE(column, 2, 2, 2, 2)));
    return _mm_add_ps(sum, _mm_mul_ps(a3, CPR_MAT_SWIZZLE(column, 3, 3, 3, 3)));
}

CPR_MAT_INLINE __m128 Mat::mul2(__m128 a, __m128 b)
{
    return _mm_add_ps(_mm_mul_ps(CPR_MAT_SWIZZLE(a, 0, 0, 2, 2), CPR_MAT_SWIZZLE(b, 0, 1, 0, 1)),
                      _mm_mul_ps(CPR_MAT_SWIZZLE(a, 1, 1, 3, 3), CPR_MAT_SWIZZLE(b, 2, 3, 2, 3)));
}

// adj(a) x b
CPR_MAT_INLINE __m128 Mat::adjMul2(__m128 a, __m128 b)
{
    return _mm_sub_ps(_mm_mul_ps(CPR_MAT_SWIZZLE(a, 3, 3, 0, 0), b),
                      _mm_mul_ps(CPR_MAT_SWIZZLE(a, 1, 1, 2, 2), CPR_MAT_SWIZZLE(b, 2, 3, 0, 1)));
}

// a x adj(b)
CPR_MAT_INLINE __m128 Mat::mulAdj2(__m128 a, __m128 b)
{
    return _mm_sub_ps(_mm_mul_ps(a, CPR_MAT_SWIZZLE(b, 3, 0, 3, 0)),
                      _mm_mul_ps(CPR_MAT_SWIZZLE(a, 1, 0, 3, 2), CPR_MAT_SWIZZLE(b, 2, 1, 2, 1)));
}

CPR_MAT_INLINE void Mat::multiplySIMD(const float* a, const float* b, float* out)
{
    const __m128 a0 = _mm_load_ps(a), a1 = _mm_load_ps(a + 4), a2 = _mm_load_ps(a + 8), a3 = _mm_load_ps(a + 12);
    const __m128 b0 = _mm_load_ps(b), b1 = _mm_load_ps(b + 4), b2 = _mm_load_ps(b + 8), b3 = _mm_load_ps(b + 12);
    _mm_store_ps(out, combineColumns(a0, a1, a2, a3, b0));
    _mm_store_ps(out + 4, combineColumns(a0, a1, a2, a3, b1));
    _mm_store_ps(out + 8, combineColumns(a0, a1, a2, a3, b2));
    _mm_store_ps(out + 12, combineColumns(a0, a1, a2, a3, b3));
}

// Cramer's rule on 2 x 2 blocks [[A, B], [C, D]] of the matrix: each block of
// the inverse comes from products of the blocks and their adjugates. The
// formula is the same for a matrix and its transpose, so it serves the
// column-major layout as it stands.
CPR_MAT_INLINE Mat::Blocks Mat::invertBlocks(const float* m)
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
    const __m128 detA = CPR_MAT_SWIZZLE(determinants, 0, 0, 0, 0);
    const __m128 detB = CPR_MAT_SWIZZLE(determinants, 1, 1, 1, 1);
    const __m128 detC = CPR_MAT_SWIZZLE(determinants, 2, 2, 2, 2);
    const __m128 detD = CPR_MAT_SWIZZLE(determinants, 3, 3, 3, 3);

    const __m128 dc = adjMul2(d, c);
    const __m128 ab = adjMul2(a, b);
    // The adjugate's signs go on before the determinant is known, off the
    // path that waits for it (a sign change commutes with the product).
    const __m128 signs = _mm_setr_ps(1.0f, -1.0f, -1.0f, 1.0f);
    const __m128 x = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(detD, a), mul2(b, dc)), signs);
    const __m128 w = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(detA, d), mul2(c, ab)), signs);
    const __m128 y = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(detB, c), mulAdj2(d, ab)), signs);
    const __m128 z = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(detC, b), mulAdj2(a, dc)), signs);

    // |M| = |A||D| + |B||C| - trace(adj(A)B adj(D)C), the same in every
    // lane: the trace's sum (t0 + t2) + (t1 + t3) is formed in all four.
    __m128 trace = _mm_mul_ps(ab, CPR_MAT_SWIZZLE(dc, 0, 2, 1, 3));
    trace = _mm_add_ps(trace, CPR_MAT_SWIZZLE(trace, 2, 3, 0, 1));
    trace = _mm_add_ps(trace, CPR_MAT_SWIZZLE(trace, 1, 0, 3, 2));
    const __m128 determinant =
        _mm_sub_ps(_mm_add_ps(_mm_mul_ps(detA, detD), _mm_mul_ps(detB, detC)), trace);

    // The hardware's approximate reciprocal, refined by one Newton-Raphson
    // step: r' = 2r - r r det.
    __m128 reciprocal = _mm_rcp_ps(determinant);
    reciprocal = _mm_sub_ps(_mm_add_ps(reciprocal, reciprocal),
                            _mm_mul_ps(_mm_mul_ps(reciprocal, reciprocal), determinant));
    return {_mm_mul_ps(x, reciprocal), _mm_mul_ps(y, reciprocal), _mm_mul_ps(z, reciprocal),
            _mm_mul_ps(w, reciprocal)};
}

// The blocks hold the inverse's entries at these lanes, column by column:
// (x3, x1, y3, y1), (x2, x0, y2, y0), (z3, z1, w3, w1), (z2, z0, w2, w0).
CPR_MAT_INLINE void Mat::storeBlocks(const Blocks& inverse, float* out)
{
    _mm_store_ps(out, _mm_shuffle_ps(inverse.x, inverse.y, _MM_SHUFFLE(1, 3, 1, 3)));
    _mm_store_ps(out + 4, _mm_shuffle_ps(inverse.x, inverse.y, _MM_SHUFFLE(0, 2, 0, 2)));
    _mm_store_ps(out + 8, _mm_shuffle_ps(inverse.z, inverse.w, _MM_SHUFFLE(1, 3, 1, 3)));
    _mm_store_ps(out + 12, _mm_shuffle_ps(inverse.z, inverse.w, _MM_SHUFFLE(0, 2, 0, 2)));
}

// The same entries row by row: (x3, x2, z3, z2), (x1, x0, z1, z0),
// (y3, y2, w3, w2), (y1, y0, w1, w0); one shuffle a column, as above.
CPR_MAT_INLINE void Mat::storeBlocksTransposed(const Blocks& inverse, float* out)
{
    _mm_store_ps(out, _mm_shuffle_ps(inverse.x, inverse.z, _MM_SHUFFLE(2, 3, 2, 3)));
    _mm_store_ps(out + 4, _mm_shuffle_ps(inverse.x, inverse.z, _MM_SHUFFLE(0, 1, 0, 1)));
    _mm_store_ps(out + 8, _mm_shuffle_ps(inverse.y, inverse.w, _MM_SHUFFLE(2, 3, 2, 3)));
    _mm_store_ps(out + 12, _mm_shuffle_ps(inverse.y, inverse.w, _MM_SHUFFLE(0, 1, 0, 1)));
}

CPR_MAT_INLINE void Mat::invertSIMD(const float* m, float* out)
{
    storeBlocks(invertBlocks(m), out);
}

#undef CPR_MAT_SWIZZLE

CPR_MAT_INLINE void Mat::transpose(const float* m, float* out)
{
    __m128 c0 = _mm_load_ps(m), c1 = _mm_load_ps(m + 4), c2 = _mm_load_ps(m + 8), c3 = _mm_load_ps(m + 12);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    _mm_store_ps(out, c0);
    _mm_store_ps(out + 4, c1);
    _mm_store_ps(out + 8, c2);
    _mm_store_ps(out + 12, c3);
}

CPR_MAT_INLINE void Mat::load(const float* m)
{
    // Whole vectors: the SIMD products that read the top next could not take
    // it from sixteen separate float stores without a stall.
    float* top = getTop();
    for (int column = 0; column < 16; column += 4)
        _mm_store_ps(top + column, _mm_loadu_ps(m + column));
    markDirty();
}

inline void Mat::loadIdentity()
{
    load(sIdentity.m);
}

inline const float* Mat::getInverseModel()
{
    if (refresh(DIRTY_INV_MODEL))
        invertSIMD(getModel(), sInvModel.m);
    return sInvModel.m;
}

inline const float* Mat::getInverseView()
{
    if (refresh(DIRTY_INV_VIEW))
        invertSIMD(getView(), sInvView.m);
    return sInvView.m;
}

inline const float* Mat::getInverseProjection()
{
    if (refresh(DIRTY_INV_PROJ))
        invertSIMD(getProjection(), sInvProj.m);
    return sInvProj.m;
}

inline const float* Mat::getModelView()
{
    if (refresh(DIRTY_MODEL_VIEW))
        multiplySIMD(getView(), getModel(), sModelView.m);
    return sModelView.m;
}

inline const float* Mat::getViewProjection()
{
    if (refresh(DIRTY_VIEW_PROJ))
        multiplySIMD(getProjection(), getView(), sViewProj.m);
    return sViewProj.m;
}

inline const float* Mat::getModelViewProjection()
{
    if (refresh(DIRTY_MODEL_VIEW_PROJ))
        multiplySIMD(getProjection(), getModelView(), sModelViewProj.m);
    return sModelViewProj.m;
}

inline const float* Mat::getInverseModelView()
{
    if (refresh(DIRTY_INV_MODEL_VIEW))
        invertSIMD(getModelView(), sInvModelView.m);
    return sInvModelView.m;
}

inline const float* Mat::getInverseViewProjection()
{
    if (refresh(DIRTY_INV_VIEW_PROJ))
        invertSIMD(getViewProjection(), sInvViewProj.m);
    return sInvViewProj.m;
}

inline const float* Mat::getInverseModelViewProjection()
{
    if (refresh(DIRTY_INV_MODEL_VIEW_PROJ))
        invertSIMD(getModelViewProjection(), sInvModelViewProj.m);
    return sInvModelViewProj.m;
}

CPR_MAT_INLINE const float* Mat::inverseTranspose(uint32_t transposeBit, uint32_t inverseBit, const float* source,
                                                  Matrix& inverse, Matrix& transposed)
{
    if (!refresh(transposeBit))
        return transposed.m;
    if (refresh(inverseBit)) {
        const Blocks blocks = invertBlocks(source);
        storeBlocks(blocks, inverse.m);
        storeBlocksTransposed(blocks, transposed.m);
    } else {
        transpose(inverse.m, transposed.m);
    }
    return transposed.m;
}

inline const float* Mat::getInverseModelTranspose()
{
    return inverseTranspose(DIRTY_INV_MODEL_TRANS, DIRTY_INV_MODEL, getModel(), sInvModel, sInvModelTrans);
}

inline const float* Mat::getInverseViewProjectionTranspose()
{
    return inverseTranspose(DIRTY_INV_VIEW_PROJ_TRANS, DIRTY_INV_VIEW_PROJ, getViewProjection(), sInvViewProj,
                            sInvViewProjTrans);
}

inline const float* Mat::getInverseModelViewProjectionTranspose()
{
    return inverseTranspose(DIRTY_INV_MODEL_VIEW_PROJ_TRANS, DIRTY_INV_MODEL_VIEW_PROJ, getModelViewProjection(),
                            sInvModelViewProj, sInvModelViewProjTrans);
}

} // namespace cpr
