#include "cpr/src/opengl/GLVertexLayout.h"

#include <epoxy/gl.h>

#include <cstdint>

#include "cpr/src/ConstInit.h"
#include "cpr/src/VertexLayoutDesc.h"
#include "cpr/src/opengl/GLErrorFlags.h"

namespace cpr {

namespace {

struct GLVertexFormat
{
    GLenum type;
    GLint components;
    GLboolean normalized;
};

constexpr GLVertexFormat kFormats[VERTEX_FORMAT_COUNT] = {
    {0, 0, GL_FALSE},                                // NONE
    {GL_FLOAT, 1, GL_FALSE},                         // FLOAT1
    {GL_FLOAT, 2, GL_FALSE},                         // FLOAT2
    {GL_FLOAT, 3, GL_FALSE},                         // FLOAT3
    {GL_FLOAT, 4, GL_FALSE},                         // FLOAT4
    {GL_HALF_FLOAT, 2, GL_FALSE},                    // HALF2
    {GL_HALF_FLOAT, 4, GL_FALSE},                    // HALF4
    {GL_UNSIGNED_SHORT, 2, GL_TRUE},                 // USHORT2N
    {GL_UNSIGNED_SHORT, 4, GL_TRUE},                 // USHORT4N
    {GL_SHORT, 2, GL_FALSE},                         // SHORT2
    {GL_SHORT, 4, GL_FALSE},                         // SHORT4
    {GL_UNSIGNED_INT_2_10_10_10_REV, 4, GL_TRUE},    // UINT1010102N
    {GL_UNSIGNED_BYTE, 4, GL_TRUE},                  // UBYTE4N
    {GL_UNSIGNED_BYTE, 4, GL_FALSE},                 // UBYTE4
};

} // namespace

CPR_CONSTINIT GLuint GLVertexLayout::sCurrent = 0;

bool GLVertexLayout::onCreate(const VertexLayoutDesc& desc, uint32_t indexBuffer, const uint32_t* vertexBuffers)
{
    glGenVertexArrays(1, &mName);
    if (mName == 0)
        return false;
    glBindVertexArray(mName);
    // The vertex array records the index buffer bound while it is.
    if (indexBuffer != 0)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    for (int index = 0; index < desc.attribCount; ++index) {
        const VertexLayoutDesc::Attrib& attrib = desc.attribs[index];
        const GLVertexFormat& format = kFormats[attrib.format];
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[attrib.stream]);
        glEnableVertexAttribArray(attrib.designator);
        glVertexAttribPointer(attrib.designator, format.components, format.type, format.normalized,
                              desc.strides[attrib.stream], reinterpret_cast<const void*>(uintptr_t(attrib.offset)));
    }
    glBindVertexArray(sCurrent);
    // The driver makes the vertex array's own object at its first bind: a
    // vertex array it had no memory for is never bound again.
    if (GLErrorFlags::check("create", "creating the vertex layout"))
        return true;
    onDestroy();
    return false;
}

void GLVertexLayout::onBind() const
{
    glBindVertexArray(mName);
    sCurrent = mName;
}

void GLVertexLayout::onBindNone()
{
    glBindVertexArray(0);
    sCurrent = 0;
}

void GLVertexLayout::onDestroy()
{
    if (mName == 0)
        return;
    glDeleteVertexArrays(1, &mName);
    if (sCurrent == mName)
        sCurrent = 0;
    mName = 0;
}

} // namespace cpr
