/*
 * Implements the single render device, whose state is a RenderImpl built by placement new in
 * static storage on the first create with a valid description. Every later call reaches that state
 * through impl(). Setters compare a request with what the device records (frame buffer, layout,
 * shader, rectangles) and issue GL only on a change, while blend, raster and depth-stencil states
 * go through their stacks. Draws resolve the current shader, pass the driver gate and are issued
 * in parts that DrawPace sizes. detach clears every reference the device holds to an object, and
 * the calls that use impl() other than resize and detach do not test sInitialized.
 */
#include "cpr/src/Render.h"

#include <cstdint>
#include <new>

#include "cpr/src/Capabilities.h"
#include "cpr/src/ConstInit.h"
#include "cpr/src/DriverGate.h"
#include "cpr/src/DriverWork.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/RenderImpl.h"
#include "cpr/src/opengl/GLDepthStencilState.h"

namespace cpr {

namespace {

// The device lives in static storage and is never destroyed, so nothing of
// it runs at exit, after the GL context is gone.
alignas(RenderImpl) unsigned char sMemory[sizeof(RenderImpl)];
// Set just before the device is constructed and never reset; create, resize and detach test it.
CPR_CONSTINIT bool sInitialized = false;

RenderImpl& impl()
{
    // std::launder is needed because the RenderImpl was made in sMemory by placement new, so the
    // cast alone does not give a usable pointer to it; valid only after create has run.
    return *std::launder(reinterpret_cast<RenderImpl*>(sMemory));
}

// The display's colour and depth buffers at the GL viewport's size, and the
// display frame buffer over them.
bool createDisplayFrameBuffer(RenderImpl& device, const RenderDesc::DisplayDesc& display)
{
    // The results of the two createForDisplay calls are not checked: only the frame buffer's
    // create decides the return value.
    device.mDisplayColor.createForDisplay(display, false);
    device.mDisplayDepth.createForDisplay(display, true);
    FrameBufferDesc desc;
    // Colour goes in COLOR0 and depth in the DEPTH slot; every other slot keeps FrameBufferDesc's
    // default.
    desc.slots[FRAME_BUFFER_COLOR0].renderBuffer = &device.mDisplayColor;
    desc.slots[FRAME_BUFFER_DEPTH].renderBuffer = &device.mDisplayDepth;
    return device.mDisplayFrameBuffer.create(desc);
}

// Binds the current frame buffer; the frame-buffer and view rectangles
// become its size.
void bindFrameBuffer(RenderImpl& device)
{
    const FrameBuffer& frameBuffer = *device.mFrameBuffer;
    device.mFrameBufferRect = {0, 0, frameBuffer.getWidth(), frameBuffer.getHeight()};
    frameBuffer.getDelegate().onBind(frameBuffer.getSRGBCount(), Capabilities::get().sRGBFrameBuffers);
    // The view rectangle is only recorded, not issued: binding already sets GL's view rectangle,
    // so mViewRect stays equal to GL's and setViewRect's equality test stays correct.
    device.mViewRect = device.mFrameBufferRect;
}

// Where GL finds a parameter of the current shader; null when nothing is
// to be set.
const GLShaderParam* currentParam(int16_t index)
{
    const Shader* shader = impl().mShader;
    // A null entry from getParam and no current shader both end as null, which makes every
    // setParam call do nothing.
    const ShaderParam* entry = shader ? shader->getParam(index) : nullptr;
    return entry ? &entry->gl : nullptr;
}

// The draw delegate once the current shader is ready to draw; null without
// a current shader, or while the driver is out of memory, when nothing is
// drawn.
const GLDraw* prepareDraw()
{
    const RenderImpl& device = impl();
    if (!device.mShader || !DriverGate::mayDraw())
        return nullptr;
    // The shader's delegate is readied only after both checks pass, so nothing is prepared for a
    // draw that is skipped.
    device.mShader->getDelegate().onPrepareForDraw();
    return &device.mDraw;
}

// A draw of count vertices or indices, issued as the pace allows: issue
// draws count of them from first.
template <typename Issue>
void issueInParts(const GLDraw& draw, uint32_t count, Issue issue)
{
    DrawPace& pace = impl().mPace;
    uint32_t done = 0;
    // The do-while issues at least one part even for a count of zero. If part allowed at most 400,
    // a count of 1000 would go out as 400 from 0, 400 from 400 and 200 from 800. Whenever
    // pace.issued returns true, GLDraw::finish runs before the next part.
    do {
        const uint32_t part = DrawPace::part(count - done, draw.getType());
        issue(part, done);
        done += part;
        if (pace.issued(part))
            GLDraw::finish();
    } while (done < count);
}

bool inside(const Rect& rect, const Rect& bounds)
{
    // Width and height must not be negative, and the far edges are summed in 64 bits so that x +
    // width cannot overflow int32. With bounds (0, 0, 30, 15), the rectangle (10, 10, 20, 5) fits
    // because 30 <= 30 and 15 <= 15, while a width of 21 fails.
    return rect.width >= 0 && rect.height >= 0 && rect.x >= bounds.x && rect.y >= bounds.y &&
        int64_t(rect.x) + rect.width <= int64_t(bounds.x) + bounds.width &&
        int64_t(rect.y) + rect.height <= int64_t(bounds.y) + bounds.height;
}

} // namespace

bool Render::create(const RenderDesc& desc)
{
    if (sInitialized)
        return true;
    if (!desc.valid(true)) {
        CPR_REPORT("create", "invalid render descriptor, check platform parameters");
        return false;
    }
    // Set before any GL work, so a create whose display objects then fail still counts as done,
    // and a later call returns true.
    sInitialized = true;
    RenderImpl& device = *new (sMemory) RenderImpl();
    Capabilities::get().init();
    device.mBlendStack.init();
    // GL's blend colour and stencil reference are set from the device's starting values so that GL
    // matches what the device records.
    GLBlendState::onSetBlendColor(device.mBlendColor);
    device.mRasterStack.init();
    device.mDepthStencilStack.init();
    GLDepthStencilState::onSetStencilRef(0, device.mDepthStencilStack.getDefault().getDesc());
    // The window's frame buffer is bound already: the first resize or
    // setFrameBuffer binds it again with the sRGB write switch.
    createDisplayFrameBuffer(device, desc.display);
    // The display becomes current without bindFrameBuffer: only its rectangle is recorded, and the
    // scissor and view rectangles are issued directly below.
    device.mFrameBuffer = &device.mDisplayFrameBuffer;
    device.mFrameBufferRect = {0, 0, device.mDisplayFrameBuffer.getWidth(), device.mDisplayFrameBuffer.getHeight()};
    // Issued whatever they are: GL's rectangles are not known yet.
    device.mScissorRect = device.mViewRect = device.mFrameBufferRect;
    GLDraw::setScissorRect(device.mFrameBufferRect);
    GLDraw::setViewRect(device.mFrameBufferRect);
    return true;
}

bool Render::resize(const RenderDesc::DisplayDesc& display)
{
    if (!sInitialized) {
        CPR_REPORT("resize", "not initialized, call Render::init first");
        return false;
    }
    RenderImpl& device = impl();
    if (!createDisplayFrameBuffer(device, display))
        return false;
    // The display frame buffer is rebound and its scissor reset to full size only when it is
    // current. When one of our own frame buffers is bound, the new size shows at the next
    // setFrameBuffer(nullptr).
    if (device.mFrameBuffer == &device.mDisplayFrameBuffer) {
        bindFrameBuffer(device);
        setScissorRect(device.mFrameBufferRect);
    }
    return true;
}

Context* Render::getContext()
{
    return &Capabilities::get();
}

void Render::setBlendState(const BlendState* state)
{
    impl().mBlendStack.set(state);
}

void Render::pushBlendState(const BlendState* state)
{
    impl().mBlendStack.push(state, "pushBlendState");
}

void Render::popBlendState()
{
    impl().mBlendStack.pop("popBlendState");
}

void Render::pushRasterState(const RasterState* state)
{
    impl().mRasterStack.push(state, "pushRasterState");
}

void Render::popRasterState()
{
    impl().mRasterStack.pop("popRasterState");
}

void Render::setMirrored(bool mirrored)
{
    // Only the winding bit is passed as flip, and RasterState::apply honours only that bit.
    impl().mRasterStack.setFlip(mirrored ? RasterState::GROUP_POLY_WINDING : 0);
}

void Render::pushDepthStencilState(const DepthStencilState* state)
{
    impl().mDepthStencilStack.push(state, "pushDepthStencilState");
}

void Render::popDepthStencilState()
{
    impl().mDepthStencilStack.pop("popDepthStencilState");
}

void Render::setBlendColor(const float color[4])
{
    // The four channels are copied into the device before GL is set, so the recorded colour and
    // GL's agree.
    float* stored = impl().mBlendColor;
    for (int channel = 0; channel < 4; ++channel)
        stored[channel] = color[channel];
    GLBlendState::onSetBlendColor(stored);
}

void Render::setClearColor(float r, float g, float b, float a)
{
    GLDraw::setClearColor(r, g, b, a);
}

void Render::clear(uint32_t flags)
{
    // The DriverWork object lives for the whole call, including when the gate refuses and nothing
    // is cleared.
    const DriverWork work;
    if (!DriverGate::mayWork("clear"))
        return;
    RenderImpl& device = impl();
    // The top blend state's write mask and the top raster state's scissor switch are passed so
    // that clear can work round them and restore them afterwards.
    GLDraw::clear(flags, device.mBlendStack.top().getDesc().writeMask,
                  device.mRasterStack.top().getDesc().scissorEnable);
}

// The recorded rectangles are GL's (binding a frame buffer sets the view
// rectangle in both), so an equal one costs no call.
void Render::setScissorRect(const Rect& rect)
{
    Rect& scissor = impl().mScissorRect;
    if (rect == scissor)
        return;
    scissor = rect;
    GLDraw::setScissorRect(rect);
}

const Rect& Render::getScissorRect()
{
    return impl().mScissorRect;
}

void Render::setViewRect(const Rect& rect)
{
    Rect& view = impl().mViewRect;
    if (rect == view)
        return;
    view = rect;
    GLDraw::setViewRect(rect);
}

const Rect& Render::getViewRect()
{
    return impl().mViewRect;
}

const Rect& Render::getFrameBufferRect()
{
    return impl().mFrameBufferRect;
}

void Render::setFrameBuffer(const FrameBuffer* frameBuffer)
{
    RenderImpl& device = impl();
    // Null maps to the display before the comparison, so binding the current target again returns
    // without a GL call.
    const FrameBuffer* target = frameBuffer ? frameBuffer : &device.mDisplayFrameBuffer;
    if (target == device.mFrameBuffer)
        return;
    // Only our own frame buffers can hold textures on units, so the display never makes units
    // forget anything.
    if (target != &device.mDisplayFrameBuffer)
        device.mTextureUnits.forgetAttached(target->getDesc());
    device.mFrameBuffer = target;
    bindFrameBuffer(device);
}

const FrameBuffer* Render::getFrameBuffer()
{
    const RenderImpl& device = impl();
    // Maps the display back to null, the same mapping setFrameBuffer applies.
    return device.mFrameBuffer == &device.mDisplayFrameBuffer ? nullptr : device.mFrameBuffer;
}

void Render::copyFrameBufferToMemory(void* destination, const Rect& rect, uint32_t slot)
{
    const char* function = "copyFrameBufferToMemory";
    RenderImpl& device = impl();
    // The checks run in order (rectangle, slot range, empty slot, display depth, multisampling),
    // and the first failure is reported and nothing is read. With a 640 x 480 frame buffer, (600,
    // 0, 50, 10) fails because 600 + 50 = 650 > 640.
    if (!inside(rect, device.mFrameBufferRect)) {
        CPR_REPORT(function, "specified rectangle exceeds frame buffer bounds");
        return;
    }
    if (slot >= FRAME_BUFFER_SLOT_COUNT) {
        CPR_REPORT_ARGS(function, "invalid frame buffer slot %u, must be from 0 to %i", slot,
                        FRAME_BUFFER_SLOT_COUNT - 1);
        return;
    }
    const FrameBuffer& frameBuffer = *device.mFrameBuffer;
    const FrameBufferAttachment& attachment = frameBuffer.getDesc().slots[slot];
    if (attachment.empty()) {
        CPR_REPORT(function, "specified slot is empty in the current frame buffer");
        return;
    }
    const bool display = &frameBuffer == &device.mDisplayFrameBuffer;
    if (display && slot == FRAME_BUFFER_DEPTH) {
        CPR_REPORT(function, "the display frame buffer has no depth buffer to read back");
        return;
    }
    // A frame buffer of our own must be resolved before GL can read it.
    if (!display && frameBuffer.getSamples() > 1) {
        CPR_REPORT(function, "a multisampled frame buffer cannot be read back");
        return;
    }
    // Reading back runs the rasteriser over every draw binned before.
    const DriverWork work;
    // The attachment's format tells the delegate the pixel layout in which the rows are written.
    frameBuffer.getDelegate().onReadBack(destination, rect, slot, attachment.getFormat());
}

void Render::setPrimitiveType(uint32_t type, uint32_t)
{
    if (type >= PRIMITIVE_TYPE_COUNT) {
        CPR_REPORT_ARGS("setPrimitiveType", "invalid primitive type %u", type);
        return;
    }
    impl().mDraw.setPrimitiveType(PrimitiveType(type));
}

void Render::setVertexLayout(const VertexLayout* layout)
{
    RenderImpl& device = impl();
    // A layout that is not created counts as null, and the comparison after it makes a repeated
    // call free.
    const VertexLayout* target = layout && layout->isCreated() ? layout : nullptr;
    if (target == device.mVertexLayout)
        return;
    device.mVertexLayout = target;
    if (target)
        target->getDelegate().onBind();
    else
        GLVertexLayout::onBindNone();
    // With no layout, the index format becomes INDEX_FORMAT_NONE.
    device.mDraw.setIndexFormat(target ? target->getDesc().indexFormat : uint8_t(INDEX_FORMAT_NONE));
}

void Render::setShader(const Shader* shader)
{
    RenderImpl& device = impl();
    // A shader that is not created counts as null, so its parameters can never be addressed.
    const Shader* target = shader && shader->isCreated() ? shader : nullptr;
    if (target == device.mShader)
        return;
    device.mShader = target;
    if (target)
        target->getDelegate().onBind();
    else
        GLShader::onBindNone();
}

void Render::setParam1f(int16_t index, float value)
{
    if (const GLShaderParam* param = currentParam(index))
        param->set1f(value);
}

void Render::setParam2f(int16_t index, const float* value)
{
    if (const GLShaderParam* param = currentParam(index))
        param->set2f(value);
}

void Render::setParam3f(int16_t index, const float* value)
{
    if (const GLShaderParam* param = currentParam(index))
        param->set3f(value);
}

void Render::setParam4f(int16_t index, const float* value)
{
    // The single-vector form is the array form with a count of 1.
    setParam4f(index, value, 1);
}

void Render::setParam4f(int16_t index, const float* values, uint32_t count)
{
    if (const GLShaderParam* param = currentParam(index))
        param->set4f(values, int32_t(count));
}

void Render::setParam44f(int16_t index, const float matrix[16])
{
    if (const GLShaderParam* param = currentParam(index))
        param->set44f(matrix);
}

void Render::setParamTex(int16_t index, const Texture* texture)
{
    const GLShaderParam* param = currentParam(index);
    // The sampler already points at its unit: the shader set it once.
    if (param && param->unit >= 0)
        impl().mTextureUnits.bind(uint32_t(param->unit), texture, -1);
}

void Render::draw(uint32_t vertexCount)
{
    // A draw builds the variants of the program it needs.
    const DriverWork work;
    // prepareDraw returns null when there is no shader or the gate refuses, and then no part is
    // issued.
    if (const GLDraw* draw = prepareDraw())
        issueInParts(*draw, vertexCount, [draw](uint32_t count, uint32_t first) { draw->draw(count, first); });
}

void Render::drawIndexed(uint32_t indexCount, uint32_t firstIndex)
{
    const DriverWork work;
    if (const GLDraw* draw = prepareDraw())
        issueInParts(*draw, indexCount,
                     [draw, firstIndex](uint32_t count, uint32_t first) { draw->drawIndexed(count, firstIndex + first); });
}

void Render::bindTexture(uint32_t unit, const Texture* texture, int32_t samplerLocation)
{
    if (unit >= TextureUnits::sCount) {
        CPR_REPORT_ARGS("bindTexture", "invalid texture unit %u, must be from 0 to %u", unit,
                        TextureUnits::sCount - 1);
        return;
    }
    impl().mTextureUnits.bind(unit, texture, samplerLocation);
}

const Texture* Render::getBoundTexture(uint32_t unit)
{
    // A unit out of range returns null without a report, unlike bindTexture.
    return unit < TextureUnits::sCount ? impl().mTextureUnits.get(unit) : nullptr;
}

void Render::detach(const void* object)
{
    if (!sInitialized || !object)
        return;
    RenderImpl& device = impl();
    // Each match returns at once, so the object is released from the first role found: layout,
    // shader, frame buffer, the three stacks, and only then the texture units.
    if (object == device.mVertexLayout) {
        setVertexLayout(nullptr);
        return;
    }
    if (object == device.mShader) {
        setShader(nullptr);
        return;
    }
    if (object == device.mFrameBuffer) {
        // Our own current frame buffer is replaced by the display, while the display itself stays
        // bound.
        if (object != &device.mDisplayFrameBuffer)
            setFrameBuffer(nullptr);
        return;
    }
    if (device.mBlendStack.detach(object) || device.mRasterStack.detach(object) ||
        device.mDepthStencilStack.detach(object))
        return;
    // Last case: the texture units are told to forget the object.
    device.mTextureUnits.forget(object);
}

} // namespace cpr
