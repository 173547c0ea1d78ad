#pragma once

#include <cstdint>

namespace cpr {

struct VertexLayoutDesc;

// The GL vertex array behind a VertexLayout. It also keeps which vertex
// array is bound, so that making buffers and layouts can bind their own and
// then put that one back.
class GLVertexLayout
{
public:
    // Records the buffers (GL names: the index buffer, 0 for none, and the
    // vertex buffer of each stream) and attributes (with computed strides) in
    // a new vertex array; the bound vertex array stays as it was. False,
    // reported, when GL raised an error meanwhile (the caller cleared the
    // flags before).
    bool onCreate(const VertexLayoutDesc& desc, uint32_t indexBuffer, const uint32_t* vertexBuffers);
    void onBind() const;
    static void onBindNone();
    void onDestroy();

    uint32_t getName() const { return mName; }
    // The vertex array bound now, 0 for none.
    static uint32_t getCurrent() { return sCurrent; }

private:
    static uint32_t sCurrent;
    uint32_t mName = 0;
};

} // namespace cpr
