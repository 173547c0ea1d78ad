#pragma once

#include <cstdint>

namespace cpr {

// The model, view and projection matrix stacks and thirteen matrices derived
// from their tops. Matrices are 16 floats, column-major (row r, column c at
// index 4c + r, translation in 12-14), 16-byte aligned for the SIMD
// operations. A derived matrix is computed on its first request after one of
// its inputs changed: each has a dirty bit, and each stack knows the bits that
// a change of its top makes stale, so a drawing loop that sets the model per
// object pays only for the matrices it asks for.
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
    static void load(const float* m);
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
    static void multiplySIMD(const float* a, const float* b, float* out);
    // m = m x b.
    static void postmultiply(float* m, const float* b);
    // out = inverse(m), both 16-byte aligned; a singular m gives non-finite values.
    static void invertSIMD(const float* m, float* out);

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
    static void transpose(const float* m, float* out);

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

inline const float* Mat::getInverseModelTranspose()
{
    if (refresh(DIRTY_INV_MODEL_TRANS))
        transpose(getInverseModel(), sInvModelTrans.m);
    return sInvModelTrans.m;
}

inline const float* Mat::getInverseViewProjectionTranspose()
{
    if (refresh(DIRTY_INV_VIEW_PROJ_TRANS))
        transpose(getInverseViewProjection(), sInvViewProjTrans.m);
    return sInvViewProjTrans.m;
}

inline const float* Mat::getInverseModelViewProjectionTranspose()
{
    if (refresh(DIRTY_INV_MODEL_VIEW_PROJ_TRANS))
        transpose(getInverseModelViewProjection(), sInvModelViewProjTrans.m);
    return sInvModelViewProjTrans.m;
}

} // namespace cpr
