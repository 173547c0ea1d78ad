#pragma once

#include <epoxy/gl.h>

namespace cpr {

class Buffer;
struct VertexLayoutDesc;

// The GL vertex array behind a VertexLayout. It also keeps which vertex
// array is bound, so that making buffers and layouts can bind their own and
// then put that one back.
class GLVertexLayout
{
public:
    // Records the buffers and attributes (with computed strides) in a new
    // vertex array; the bound vertex array stays as it was.
    bool onCreate(const VertexLayoutDesc& desc, const Buffer* indexBuffer, const Buffer* const* vertexBuffers);
    void onBind() const;
    static void onBindNone();
    void onDestroy();

    GLuint getName() const { return mName; }
    // The vertex array bound now, 0 for none.
    static GLuint getCurrent() { return sCurrent; }

private:
    static GLuint sCurrent;
    GLuint mName = 0;
};

} // namespace cpr
