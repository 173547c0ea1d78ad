#include "corvane/platform/core/View.h"

#include <algorithm>
#include <cmath>

#include "corvane/platform/core/Fnv1.h"
#include "corvane/platform/core/MathUtil.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

constexpr float kFrameHeightMillimetres = 24.0f;
// The jitter along one axis: the centre of sub-cell `sub` of a cell at
// `cell`, measured from the pixel centre, for a pixel `pixel` units wide.
float jitterAlong(float pixel, unsigned cell, unsigned sub, unsigned grid, unsigned subGrid)
{
    const float cellSize = pixel / static_cast<float>(grid);
    const float subSize = cellSize / static_cast<float>(subGrid);
    return -0.5f * pixel + static_cast<float>(cell) * cellSize + static_cast<float>(sub) * subSize + 0.5f * subSize;
}

// The steps of the plane's two-dimensional golden sequence: the first
// samples' points spread evenly over the noise texture, none twice.
constexpr double kNoiseStepX = 0.7548776662466927;
constexpr double kNoiseStepY = 0.5698402909980532;

// Whole noise texels by which sample `index` of a pixel moves its look-up,
// none for the first: each sample of a pixel reads another rotation, so its
// samples average the noise, whichever tile the pixel falls in.
float sampleNoiseShift(unsigned index, double step, unsigned noiseSize)
{
    const double along = static_cast<double>(index) * step;
    return static_cast<float>(std::floor((along - std::floor(along)) * static_cast<double>(noiseSize)));
}

// Pushes a stack of the device and makes it the active one while it
// lives; afterwards the mode that was active before is restored.
class PushedStack
{
public:
    explicit PushedStack(cpr::Mat::Mode mode) : mPrevious(cpr::Mat::getMode())
    {
        cpr::Mat::setMode(mode);
        cpr::Mat::push();
    }
    ~PushedStack() { cpr::Mat::setMode(mPrevious); }
    PushedStack(const PushedStack&) = delete;
    PushedStack& operator=(const PushedStack&) = delete;

private:
    cpr::Mat::Mode mPrevious;
};

} // namespace

void View::pushProjectionMatrix(float depthBias, bool jitter) const
{
    const PushedStack projection(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::loadPerspectiveInfinite(mFieldOfView, static_cast<float>(mWidth) / static_cast<float>(mHeight),
                                      mNearPlane, depthBias);
    if (jitter) {
        matrix shift;
        shift[12] = mProjectionOffset - mJitterX;
        shift[13] = -mJitterY;
        cpr::Mat::multiply(shift.m, cpr::Mat::getTop(), cpr::Mat::getTop());
        cpr::Mat::markDirty();
    }
}

void View::pushViewMatrix() const
{
    matrix eye = mTransform;
    if (mEyeOffset != 0.0f) {
        for (unsigned i = 0; i < 3; ++i)
            eye[12 + i] += mEyeOffset * eye[i];
    }
    eye.invertAffine();
    const PushedStack view(cpr::Mat::MODE_VIEW);
    cpr::Mat::load(eye.m);
}

void View::unproject(float* out, float px, float py) const
{
    const float t = std::tan(0.5f * mFieldOfView * MathUtil::sDegreesToRadians);
    const float aspect = static_cast<float>(mWidth) / static_cast<float>(mHeight);
    const float nx = aspect * t * (2.0f * px / static_cast<float>(mWidth) - 1.0f);
    const float ny = t * (2.0f * py / static_cast<float>(mHeight) - 1.0f);
    const vect direction =
        (mTransform.getColumn(0) * nx + mTransform.getColumn(1) * ny - mTransform.getColumn(2)).getUnit();
    out[0] = direction.x;
    out[1] = direction.y;
    out[2] = direction.z;
}

float View::getFocalLength() const
{
    return kFrameHeightMillimetres / (2.0f * std::tan(0.5f * mFieldOfView * MathUtil::sDegreesToRadians));
}

void View::setFocalLength(float millimetres)
{
    mFieldOfView = 2.0f * std::atan(kFrameHeightMillimetres / (2.0f * millimetres)) * MathUtil::sRadiansToDegrees;
}

void View::setSubPixelKernels(unsigned a, unsigned b, unsigned c, unsigned d)
{
    mSubKernelIndex = a;
    mSubKernelGrid = b;
    mKernelIndex = c;
    mKernelGrid = d;
    // A grid of no cells would divide by zero: it counts as a single cell.
    const unsigned grid = std::max(d, 1u), subGrid = std::max(b, 1u);
    mJitterX = jitterAlong(2.0f / static_cast<float>(mWidth), c % grid, a % subGrid, grid, subGrid);
    mJitterY = jitterAlong(2.0f / static_cast<float>(mHeight), c / grid, a / subGrid, grid, subGrid);
}

void View::computeTiledNoise(unsigned noiseWidth, unsigned noiseHeight, float* out) const
{
    // The jitter is a fraction of the whole frame, so the picture's pixels
    // take it at the picture's size.
    const float width = static_cast<float>(mWidth) * static_cast<float>(mTileGrid);
    const float height = static_cast<float>(mHeight) * static_cast<float>(mTileGrid);
    out[0] = width / static_cast<float>(noiseWidth);
    out[1] = height / static_cast<float>(noiseHeight);
    out[2] = 0.5f * mJitterX * width + sampleNoiseShift(mSubKernelIndex, kNoiseStepX, noiseWidth);
    out[3] = 0.5f * mJitterY * height + sampleNoiseShift(mSubKernelIndex, kNoiseStepY, noiseHeight);
}

uint64_t View::getHash() const
{
    // Only the low byte of each size enters, so 256 and 512 wide hash alike.
    const unsigned char width = static_cast<unsigned char>(mWidth);
    const unsigned char height = static_cast<unsigned char>(mHeight);
    uint64_t hash = Fnv1::hash(Fnv1::sOffsetBasis, &width, 1);
    hash = Fnv1::hash(hash, &height, 1);
    hash = Fnv1::hash(hash, &mFieldOfView, sizeof(mFieldOfView));
    hash = Fnv1::hash(hash, &mNearPlane, sizeof(mNearPlane));
    return Fnv1::hash(hash, mTransform.m, sizeof(mTransform.m));
}

} // namespace vesk
