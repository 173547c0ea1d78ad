/*
 * Builds a GL vertex array from a description and its buffers. The checks run first, in this
 * order: the description, whether a shader is given, the vertex buffers, the index buffer, then
 * the attribute streams, each reporting under "create". Only after they all pass does create ask
 * DriverGate for room, compute strides on a copy, gather the buffers' GL names and hand them to
 * the delegate. The description is stored only on success. destroy detaches the layout from Render
 * before it deletes the vertex array, and both create and the destructor call it.
 */
#include "cpr/src/VertexLayout.h"

#include "cpr/src/Buffer.h"
#include "cpr/src/DriverGate.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"

namespace cpr {

namespace {

bool refuse(const char* message)
{
    CPR_REPORT("create", message);
    return false;
}

bool checkVertexBuffers(const Buffer* const* vertexBuffers, uint32_t count)
{
    if (!vertexBuffers)
        return refuse("no vertex buffers specified");
    if (count > VertexLayout::sMaxBuffers) {
        CPR_REPORT_ARGS("create", "too many vertex buffers specified (%u), max count is %i", count,
                        int(VertexLayout::sMaxBuffers));
        return false;
    }
    for (uint32_t index = 0; index < count; ++index) {
        const Buffer* buffer = vertexBuffers[index];
        const char* format = nullptr;
        if (!buffer)
            format = "null vertex buffer (%u)";
        else if (!buffer->valid(true))
            format = "invalid vertex buffer (%u)";
        else if (buffer->getDesc().type != BUFFER_VERTEX)
            format = "buffer %u must be of type BUFFER_VERTEX";
        if (format) {
            CPR_REPORT_ARGS("create", format, index);
            return false;
        }
    }
    return true;
}

bool checkIndexBuffer(const Buffer* indexBuffer, uint8_t indexFormat)
{
    if (!indexBuffer) {
        // A missing index buffer is allowed only when the description asks for no indices; the ||
        // short-circuits, so refuse runs only on a mismatch.
        return indexFormat == INDEX_FORMAT_NONE ||
            refuse("index buffer not present, but index format is no INDEX_FORMAT_NONE");
    }
    if (!indexBuffer->valid(true))
        return refuse("invalid index buffer");
    if (indexBuffer->getDesc().type != BUFFER_INDEX)
        return refuse("index buffer is of incorrect type, must be BUFFER_INDEX");
    if (indexFormat == INDEX_FORMAT_NONE)
        return refuse("index format is set to INDEX_FORMAT_NONE, but an index buffer is present");
    return true;
}

// Every attribute must read from one of the buffers given.
bool checkStreams(const VertexLayoutDesc& desc, uint32_t count)
{
    for (int index = 0; index < desc.attribCount; ++index) {
        // Streams index the given buffers: with count 2, an attribute on stream 2 has no buffer
        // and is refused.
        if (desc.attribs[index].stream >= count) {
            CPR_REPORT_ARGS("create", "attrib %i reads stream %i, but only %u vertex buffers are specified", index,
                            desc.attribs[index].stream, count);
            return false;
        }
    }
    return true;
}

bool check(const VertexLayoutDesc& desc, const Shader* shader, const Buffer* indexBuffer,
           const Buffer* const* vertexBuffers, uint32_t count)
{
    if (!desc.valid(true))
        return refuse("invalid VertexLayoutDesc");
    if (!shader)
        return refuse("no shader specified for input assembler verification");
    // The && chain short-circuits, so only the first failing check reports.
    return checkVertexBuffers(vertexBuffers, count) && checkIndexBuffer(indexBuffer, desc.indexFormat) &&
        checkStreams(desc, count);
}

} // namespace

VertexLayout::~VertexLayout()
{
    destroy();
}

bool VertexLayout::create(const VertexLayoutDesc& desc, const Shader* shader, const Buffer* indexBuffer,
                          const Buffer* const* vertexBuffers, uint32_t count, CreateFailure* failure)
{
    CreateFailure unused;
    CreateFailure& why = failure ? *failure : unused;
    // Until the checks pass, every failure counts as a refusal; after them it counts as out of
    // memory unless the delegate's result says otherwise.
    why = CREATE_FAILURE_REFUSED;
    // The previous vertex array is deleted even when the new one is then refused.
    destroy();
    if (!check(desc, shader, indexBuffer, vertexBuffers, count))
        return false;
    why = CREATE_FAILURE_OUT_OF_MEMORY;
    if (!DriverGate::admit("create", "vertex layout", 0))
        return false;
    // Strides are computed on a copy so the caller's description stays as given; the stored
    // description carries them.
    VertexLayoutDesc copy = desc;
    copy.computeStrides();
    // Slots past count stay 0, the GL name for no buffer; only the first count entries are filled.
    uint32_t names[sMaxBuffers] = {};
    for (uint32_t index = 0; index < count; ++index)
        names[index] = vertexBuffers[index]->getDelegate().getBuffer();
    if (!mDelegate.onCreate(copy, indexBuffer ? indexBuffer->getDelegate().getBuffer() : 0, names)) {
        CPR_REPORT("create", "delegate creation failed");
        // The delegate's check told the gate when GL ran out.
        why = DriverGate::isDriverOut() ? CREATE_FAILURE_OUT_OF_MEMORY : CREATE_FAILURE_REFUSED;
        return false;
    }
    DriverGate::made();
    why = CREATE_FAILURE_NONE;
    mDesc = copy;
    mCreated = true;
    return true;
}

bool VertexLayout::create(const VertexLayoutDesc& desc, const Shader* shader, const Buffer* vertexBuffer)
{
    return create(desc, shader, nullptr, &vertexBuffer, 1);
}

bool VertexLayout::create(const VertexLayoutDesc& desc, const Shader* shader, const Buffer* indexBuffer,
                          const Buffer* vertexBuffer, CreateFailure* failure)
{
    return create(desc, shader, indexBuffer, &vertexBuffer, 1, failure);
}

void VertexLayout::destroy()
{
    if (!mCreated)
        return;
    // Detaching first ensures the layout is no longer current when its vertex array is deleted.
    Render::detach(this);
    mDelegate.onDestroy();
    mCreated = false;
    mDesc = VertexLayoutDesc();
}

} // namespace cpr
