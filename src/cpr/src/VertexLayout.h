#pragma once

#include <cstdint>

#include "cpr/src/CreateFailure.h"
#include "cpr/src/VertexLayoutDesc.h"
#include "cpr/src/opengl/GLVertexLayout.h"

namespace cpr {

class Buffer;
class Shader;

// The vertex inputs of draws: one GL vertex array binding vertex buffers
// (and an index buffer) to the attributes cpr_vattrib0 to 15 of every
// shader. Checked against its buffers once, at creation; binding it
// (Render::setVertexLayout) is one GL call. It does not own its buffers:
// they must live as long as it is used.
class VertexLayout
{
public:
    static constexpr uint32_t sMaxBuffers = 16;

    VertexLayout() = default;
    ~VertexLayout();
    VertexLayout(const VertexLayout&) = delete;
    VertexLayout& operator=(const VertexLayout&) = delete;

    // Destroys the layout made before, then checks the description against
    // the buffers: false, with a report, when anything does not match,
    // including an attribute whose stream has no buffer among the count
    // given, and when the driver has no memory for it (DriverGate). The
    // shader must be given but is not matched against. Failure, when given,
    // then says whether memory ran out.
    bool create(const VertexLayoutDesc& desc, const Shader* shader, const Buffer* indexBuffer,
                const Buffer* const* vertexBuffers, uint32_t count, CreateFailure* failure = nullptr);
    // One stream, no index buffer.
    bool create(const VertexLayoutDesc& desc, const Shader* shader, const Buffer* vertexBuffer);
    // One stream and an index buffer.
    bool create(const VertexLayoutDesc& desc, const Shader* shader, const Buffer* indexBuffer,
                const Buffer* vertexBuffer, CreateFailure* failure = nullptr);
    // Detaches it from the device (it stops being current) and deletes the
    // vertex array.
    void destroy();

    bool isCreated() const { return mCreated; }
    // With the computed strides.
    const VertexLayoutDesc& getDesc() const { return mDesc; }
    const GLVertexLayout& getDelegate() const { return mDelegate; }

private:
    VertexLayoutDesc mDesc;
    GLVertexLayout mDelegate;
    bool mCreated = false;
};

} // namespace cpr
