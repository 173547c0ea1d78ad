#pragma once

#include <cstdint>

#include "cpr/src/ShaderParam.h"
#include "cpr/src/opengl/GLShader.h"

namespace cpr {

class ShaderCode;

// A linked program and its table of named parameters. Parameters are
// addressed by the small index getParameter hands out; with retention on,
// the table and its indices outlive a re-creation, so a shader can be
// reloaded while its users keep their cached indices. Samplers get texture
// units in the order they are first looked up, and keep them across a
// retained re-creation.
class Shader
{
public:
    static constexpr uint32_t sMaxCodeObjects = 64;

    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Each create first destroys the program made before. False, with a
    // report, when a stage does not compile or the program does not link;
    // no program exists then.
    // Vertex and pixel texts in the dialect, with the prelude.
    bool create(const char* vertex, const char* pixel);
    // The present stages (null = absent), compiled in this order with the
    // prelude; the first that fails ends it.
    bool create(const char* vertex, const char* tessControl, const char* tessEval, const char* geometry,
                const char* pixel);
    // count compiled stages, at most sMaxCodeObjects.
    bool create(const ShaderCode* codes, uint32_t count);
    // Up to count stages, ending early at a null entry.
    bool create(const ShaderCode* const* codes, uint32_t count);

    // Created; with report, says so when it is not.
    bool valid(bool report) const;
    bool isCreated() const { return mCreated; }

    // The index of a uniform, -1 for a null or empty name or one the program
    // lacks (looked up again next time). The same name gives the same index.
    int16_t getParameter(const char* name);
    void getParameters(const char* const* names, int16_t* indices, uint32_t count);
    void setRetainParameters(bool retain) { mRetain = retain; }

    // Detaches it from the device and deletes the program; without
    // retention the parameter table goes too.
    void destroy();

    // The table entry of an index; null for an index that is not in it.
    const ShaderParam* getParam(int16_t index) const;
    uint16_t getParamCount() const { return mCount; }
    uint16_t getParamCapacity() const { return mCapacity; }
    const GLShader& getDelegate() const { return mDelegate; }

private:
    int16_t lookUp(const char* name);
    // Room for needed entries; false when the memory cannot be had.
    bool reserve(uint32_t needed);
    void reattachParameters();
    void clearTable();
    bool fail(const char* message);

    ShaderParam* mParams = nullptr;
    uint16_t mCount = 0;
    uint16_t mCapacity = 0;
    GLShader mDelegate;
    bool mRetain = false;
    bool mCreated = false;
};

} // namespace cpr
