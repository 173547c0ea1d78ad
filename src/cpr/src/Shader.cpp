/*
 * Links GL programs from compiled stages and keeps a growable table of named parameters beside
 * them. The source overloads compile each stage into a ShaderCode, and every path ends in the
 * pointer-list create, which destroys the old program, asks DriverGate, then attaches and links
 * inside one DriverWork step. Parameters enter the table on first lookup. With retention, destroy
 * keeps the table, and the next create attaches each entry again under its old index.
 */
#include "cpr/src/Shader.h"

#include <cstring>
#include <new>

#include "cpr/src/DriverGate.h"
#include "cpr/src/DriverWork.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/LibraryBlock.h"
#include "cpr/src/Render.h"
#include "cpr/src/ShaderCode.h"

namespace cpr {

namespace {

// Tables grow in steps of this many entries.
constexpr uint32_t kTableStep = 16;
// Indices are signed 16-bit.
constexpr uint32_t kMaxParams = INT16_MAX;

} // namespace

Shader::~Shader()
{
    // Retention goes off first so that destroy also frees the table block.
    mRetain = false;
    destroy();
}

bool Shader::create(const char* vertex, const char* pixel)
{
    return create(vertex, nullptr, nullptr, nullptr, pixel);
}

bool Shader::create(const char* vertex, const char* tessControl, const char* tessEval, const char* geometry,
                    const char* pixel)
{
    // The old program goes before compiling, so a stage that fails leaves no program behind.
    destroy();
    const struct {
        const char* text;
        ShaderType type;
    } stages[] = {{vertex, SHADER_VERTEX},
                  {tessControl, SHADER_TESS_CONTROL},
                  {tessEval, SHADER_TESS_EVAL},
                  {geometry, SHADER_GEOMETRY},
                  {pixel, SHADER_PIXEL}};
    // Deleted when this returns; the program keeps what it needs.
    ShaderCode codes[5];
    // Present stages are packed in order and absent ones skipped; count bounds the list and unused
    // slots stay null.
    const ShaderCode* list[5] = {};
    uint32_t count = 0;
    for (const auto& stage : stages) {
        if (!stage.text)
            continue;
        // The first failing stage ends creation, and the ShaderCode objects already made are
        // deleted with the array.
        if (!codes[count].create(stage.text, stage.type))
            return false;
        list[count] = &codes[count];
        ++count;
    }
    return create(list, count);
}

bool Shader::create(const ShaderCode* codes, uint32_t count)
{
    // Checked first because the list holds sMaxCodeObjects+1 pointers, the extra null slot ending
    // the attach loop.
    if (count > sMaxCodeObjects) {
        destroy();
        CPR_REPORT_ARGS("create", "too many ShaderCode objects, maximum is %i", int(sMaxCodeObjects));
        return false;
    }
    const ShaderCode* list[sMaxCodeObjects + 1] = {};
    // A null codes array leaves every pointer null, so nothing attaches and creation fails.
    for (uint32_t code = 0; codes && code < count; ++code)
        list[code] = &codes[code];
    return create(list, count);
}

bool Shader::create(const ShaderCode* const* codes, uint32_t count)
{
    destroy();
    if (!DriverGate::mayBuild("create"))
        return false;
    // Creation, attaching and linking count as one driver step, which lasts until create returns.
    const DriverWork work;
    if (!mDelegate.onCreate()) {
        CPR_REPORT("create", "cannot create shader");
        return false;
    }
    uint32_t attached = 0;
    // Attaching stops at count or at the first null entry; a stage that will not attach destroys
    // the half-built program.
    for (; codes && attached < count && codes[attached]; ++attached) {
        if (!mDelegate.addCode(codes[attached]->getDelegate()))
            return fail("cannot attach code object");
    }
    if (attached == 0)
        return fail("no code objects successfully attached, aborting creation");
    if (!mDelegate.finalize())
        return fail("cannot finalize shader, aborting creation");
    // Each retained name is attached again to the new program; names it lacks are reported but
    // keep their index.
    if (mRetain)
        reattachParameters();
    mCreated = true;
    return true;
}

bool Shader::valid(bool report) const
{
    if (!mCreated && report)
        CPR_REPORT("valid", "shader has not been created successfully");
    return mCreated;
}

int16_t Shader::getParameter(const char* name)
{
    int16_t index = -1;
    getParameters(&name, &index, 1);
    return index;
}

void Shader::getParameters(const char* const* names, int16_t* indices, uint32_t count)
{
    for (uint32_t name = 0; name < count; ++name)
        indices[name] = lookUp(names[name]);
}

void Shader::destroy()
{
    // The shader is detached from the device before its GL program is deleted.
    Render::detach(this);
    mDelegate.onDestroy();
    if (!mRetain)
        clearTable();
    mCreated = false;
}

const ShaderParam* Shader::getParam(int16_t index) const
{
    // Negative and past-count indices give null, which catches the -1 of a failed lookup.
    return index >= 0 && index < mCount ? &mParams[index] : nullptr;
}

int16_t Shader::lookUp(const char* name)
{
    if (!name || !*name)
        return -1;
    // A linear search by name, so a repeated name gets the index it already has.
    for (uint16_t index = 0; index < mCount; ++index) {
        if (strcmp(mParams[index].getName(), name) == 0)
            return int16_t(index);
    }
    // The sum is unsigned, so at 32767 entries reserve receives 32768 and refuses it; every index
    // then stays within int16_t.
    if (!reserve(mCount + 1u))
        return -1;
    ShaderParam& entry = mParams[mCount];
    // The slot past the count is kept only if the delegate attaches the name and the name is
    // stored. Otherwise the slot is reset and the count is unchanged.
    if (!mDelegate.attach(entry.gl, entry.info, name) || !entry.setName(name)) {
        entry.info = ShaderParamInfo();
        entry.gl = GLShaderParam();
        return -1;
    }
    return int16_t(mCount++);
}

bool Shader::reserve(uint32_t needed)
{
    if (needed <= mCapacity)
        return true;
    if (needed > kMaxParams)
        return false;
    // Rounds up to a multiple of 16: needed 17 gives capacity 32, and needed 16 stays 16.
    const uint32_t capacity = (needed + kTableStep - 1) / kTableStep * kTableStep;
    ShaderParam* params = static_cast<ShaderParam*>(LibraryBlock::allocate(capacity, sizeof(ShaderParam)));
    if (!params)
        return false;
    // Every slot is constructed, not only the used ones, because clearTable destroys the whole
    // capacity.
    for (uint32_t index = 0; index < capacity; ++index)
        new (&params[index]) ShaderParam();
    for (uint16_t index = 0; index < mCount; ++index)
        params[index].copyFrom(mParams[index]);
    // The count is saved because clearTable zeroes it while freeing the old block.
    const uint16_t count = mCount;
    clearTable();
    mParams = params;
    mCount = count;
    mCapacity = uint16_t(capacity);
    return true;
}

void Shader::reattachParameters()
{
    for (uint16_t index = 0; index < mCount; ++index) {
        ShaderParam& entry = mParams[index];
        if (!mDelegate.attach(entry.gl, entry.info, entry.getName()))
            CPR_REPORT_ARGS("create", "cannot re-attach parameter %s; may have been removed from shader",
                            entry.getName());
    }
}

void Shader::clearTable()
{
    // The destroyed range matches the capacity that reserve constructed; with no table the loop
    // runs zero times.
    for (uint16_t index = 0; index < mCapacity; ++index)
        mParams[index].~ShaderParam();
    LibraryBlock::release(mParams, sizeof(ShaderParam));
    mParams = nullptr;
    mCount = 0;
    mCapacity = 0;
}

bool Shader::fail(const char* message)
{
    CPR_REPORT("create", message);
    // With retention the table survives the failure for the next create.
    destroy();
    return false;
}

} // namespace cpr
