/*
 * Loads the logo texture and builds its program, quad, blend state and depth state once. draw then
 * sizes and places one quad from the view rectangle and the options, pushes the states, draws and
 * pops them.
 */
#include "corvane/render/WatermarkRender.h"

#include <algorithm>
#include <cmath>

#include "corvane/scene/view/WatermarkRenderOptions.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// The logo program's own uniforms, beside the overlay quad's.
enum WatermarkParam { WATERMARK_COLOR2, WATERMARK_PARAM_COUNT };
constexpr const char* sWatermarkParams[] = {"uColor2"};

cpr::TextureDesc logoDesc()
{
    cpr::TextureDesc logo;
    // Clamped wrapping keeps the opposite border from bleeding into the edges.
    logo.sRGB = true;
    std::fill(std::begin(logo.sampler.wrap), std::end(logo.sampler.wrap), cpr::WRAP_CLAMP);
    return logo;
}

} // namespace

const ShaderProgramDesc WatermarkRender::sProgram = ShaderProgramDesc::make<WATERMARK_PARAM_COUNT>(
    "data/shader/ui/watermark.vert", "data/shader/ui/watermark.frag", sWatermarkParams);

WatermarkRender::WatermarkRender() : mLogo("data/gui/viewport/watermark.tga", logoDesc())
{
    if (mProgram.build(sProgram))
        mQuad.create(&mProgram.getShader());

    cpr::BlendStateDesc blend;
    blend.blendEnable = true;
    // Plain alpha blending, unlike the icons' premultiplied blending.
    blend.srcColor = blend.srcAlpha = cpr::BLEND_SRC_ALPHA;
    blend.dstColor = blend.dstAlpha = cpr::BLEND_INV_SRC_ALPHA;
    mBlendState.create(blend);

    cpr::DepthStencilStateDesc depth;
    // With depth off, the logo draws over everything already in the target.
    depth.depthTest = false;
    depth.depthWrite = false;
    mDepthState.create(depth);
}

void WatermarkRender::draw(const WatermarkRenderOptions& options) const
{
    const cpr::Rect& view = cpr::Render::getViewRect();
    const TextureResource* logo = mLogo.get();
    if (!mProgram.valid() || !logo || view.width <= 0 || view.height <= 0)
        return;
    const cpr::TextureDesc& image = logo->getTexture().getDesc();
    uint32_t tw = image.width, th = image.height;
    // Images under 2 pixels on a side are not shrunk.
    if (tw >= 2 && th >= 2) {
        // A shift of the type's width or more, or a negative one, is undefined.
        const int32_t shift = std::clamp(options.mScaleShift, 0, sMaxScaleShift);
        // For example, 256 × 64 with shift 1 gives 128 × 32.
        tw >>= shift;
        th >>= shift;
    }
    const float w = float(view.width), h = float(view.height);
    const float x = options.mX, y = options.mY;
    // Whole pixels from the centre, so that the logo's texels meet the
    // screen's; the ends of the range put an edge on the border.
    const float position[4] = {std::floor(x * (w - float(tw)) + (1.0f - x) * (float(tw) - w)) / w,
                               std::floor(y * (h - float(th)) + (1.0f - y) * (float(th) - h)) / h, 0.0f, 1.0f};
    const float basisX[2] = {float(tw) / w, 0.0f};
    const float basisY[2] = {0.0f, float(th) / h};
    // mDark selects the row of sColors.
    const int dark = options.mDark ? 1 : 0;

    cpr::Render::pushBlendState(&mBlendState);
    cpr::Render::pushDepthStencilState(&mDepthState);
    mProgram.bind();
    // Without two-tone, the second colour equals the main one.
    cpr::Render::setParam4f(mProgram.param(WATERMARK_COLOR2), sColors[dark][options.mTwoTone ? 1 : 0]);
    mQuad.draw(position, basisX, basisY, sColors[dark][0], logo->getTexture());
    // The states are popped in reverse order of their pushes.
    cpr::Render::popDepthStencilState();
    cpr::Render::popBlendState();
}

} // namespace vesk
