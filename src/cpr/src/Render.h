#pragma once

#include <cstdint>

#include "cpr/src/Context.h"
#include "cpr/src/PrimitiveType.h"
#include "cpr/src/Rect.h"
#include "cpr/src/RenderDesc.h"

namespace cpr {

class BlendState;
class DepthStencilState;
class FrameBuffer;
class RasterState;
class Shader;
class Texture;
class VertexLayout;

enum ClearFlags : uint32_t { CLEAR_COLOR = 1, CLEAR_DEPTH = 2, CLEAR_STENCIL = 4 };

// The render device: the validating front end over OpenGL 3.2 core through
// which all drawing passes. There is one, created once the GL context exists
// and kept until the process ends. Every GL state change goes through its
// state stacks, which issue only what differs from the state in force.
// Everything here runs on the thread that owns the GL context, and (but for
// create, resize, getContext and detach) only after create succeeded.
class Render
{
public:
    // Creates the device once; a later call returns true and does nothing.
    // Only the description's validity decides the result: a GL failure while
    // making the display objects is reported, not returned.
    static bool create(const RenderDesc& desc);
    // Re-creates the display frame buffer at the size of the GL viewport,
    // which the caller has set to the new drawable size.
    static bool resize(const RenderDesc::DisplayDesc& display);
    // The capabilities; before create, defaults in which no format is usable.
    static Context* getContext();

    // Null stands for the default state of the kind. Each stack holds 8
    // entries with the default at the bottom: a push onto a full stack and
    // a pop of the default are reported and change nothing.
    static void setBlendState(const BlendState* state); // replaces the top
    static void pushBlendState(const BlendState* state);
    static void popBlendState();
    static void pushRasterState(const RasterState* state);
    static void popRasterState();
    // While on, every raster state is applied with its front-face winding
    // turned round, the stack's entries unchanged: geometry drawn through a
    // transform that mirrors keeps its faces' facing, for culling and for
    // gl_FrontFacing. An equal setting costs no GL call.
    static void setMirrored(bool mirrored);
    static void pushDepthStencilState(const DepthStencilState* state);
    static void popDepthStencilState();
    static void setBlendColor(const float color[4]);

    static void setClearColor(float r, float g, float b, float a);
    // Clears the whole current frame buffer on every colour channel (flags
    // from ClearFlags), whatever the write mask and scissor switch in force,
    // and leaves both as they were. Depth and stencil write masks apply.
    static void clear(uint32_t flags);
    // Whether scissoring is on belongs to the raster state.
    static void setScissorRect(const Rect& rect);
    static const Rect& getScissorRect();
    static void setViewRect(const Rect& rect);
    static const Rect& getViewRect();
    // (0, 0, width, height) of the current frame buffer.
    static const Rect& getFrameBufferRect();

    // Null is the display frame buffer. Binding sets the frame-buffer and
    // view rectangles to its size and keeps the scissor rectangle. Binding a
    // frame buffer of our own forgets the texture units that hold its
    // textures (without a GL call), so they are bound again before drawing.
    static void setFrameBuffer(const FrameBuffer* frameBuffer);
    // The bound frame buffer; null for the display frame buffer.
    static const FrameBuffer* getFrameBuffer();
    // Copies a rectangle of one slot (0-7 colour, 8 depth) of the current
    // frame buffer, rows bottom first and tightly packed, in the slot's
    // pixel layout. A rectangle outside the frame buffer, a slot that is out
    // of range or empty, the display's depth slot (the window has no depth
    // buffer) and a multisampled frame buffer of our own are reported and
    // write nothing.
    static void copyFrameBufferToMemory(void* destination, const Rect& rect, uint32_t slot);

    // The primitive of later draws; a type outside PrimitiveType is reported
    // and changes nothing. The second argument is not used.
    static void setPrimitiveType(uint32_t type, uint32_t unused = 0);

    // Binds the layout's vertex array and takes its index format for
    // drawIndexed. Null, or a layout that is not created, binds none.
    static void setVertexLayout(const VertexLayout* layout);
    // A created shader becomes current: its program is bound and its
    // parameter table is what the setters address. Null, or a shader that
    // is not created, makes none current.
    static void setShader(const Shader* shader);

    // Set a uniform of the current shader by the index its getParameter
    // gave. A negative index, one not in its table, or no current shader
    // sets nothing; the uniform's type is not checked.
    static void setParam1f(int16_t index, float value);
    static void setParam2f(int16_t index, const float* value);
    static void setParam3f(int16_t index, const float* value);
    static void setParam4f(int16_t index, const float* value);
    // An array of count float4.
    static void setParam4f(int16_t index, const float* values, uint32_t count);
    // Column-major, not transposed.
    static void setParam44f(int16_t index, const float matrix[16]);
    // Binds the texture to the unit the current shader gave that sampler
    // and records it there; null forgets the unit's texture without a GL
    // call. Nothing happens for a parameter that is no sampler.
    static void setParamTex(int16_t index, const Texture* texture);

    // Draw from the start of the current layout (its index buffer for
    // drawIndexed, from the index numbered firstIndex) with the current
    // shader; without one nothing is drawn.
    static void draw(uint32_t vertexCount);
    static void drawIndexed(uint32_t indexCount, uint32_t firstIndex = 0);

    // Binds a texture to a texture unit (0-15) for drawing and records it;
    // with a sampler uniform location (not negative) the current program's
    // sampler points at the unit. Null forgets the unit's texture without a GL
    // call. A unit out of range is reported and changes nothing.
    static void bindTexture(uint32_t unit, const Texture* texture, int32_t samplerLocation);
    // The texture recorded on a unit, or null.
    static const Texture* getBoundTexture(uint32_t unit);

    // Removes an object from every place where the device refers to it;
    // called by the create and destructor of every device object. Nothing
    // happens before the device exists.
    static void detach(const void* object);
};

} // namespace cpr
