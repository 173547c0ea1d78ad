/*
 * Handles the name an entry owns: setName copies it into a library block, clearName frees it, and
 * copyFrom moves it between entries.
 */
#include "cpr/src/ShaderParam.h"

#include <cstring>

#include "cpr/src/LibraryBlock.h"

namespace cpr {

const char ShaderParam::sEmptyName[1] = "";

bool ShaderParam::setName(const char* name)
{
    const size_t length = strlen(name);
    char* copy = static_cast<char*>(LibraryBlock::allocate(uint32_t(length + 1), 1));
    if (!copy)
        return false;
    memcpy(copy, name, length + 1);
    clearName();
    mName = copy;
    return true;
}

void ShaderParam::clearName()
{
    // The shared empty name was never allocated, so it is not released.
    if (mName != sEmptyName)
        LibraryBlock::release(const_cast<char*>(mName), 1);
    mName = sEmptyName;
}

void ShaderParam::copyFrom(ShaderParam& other)
{
    clearName();
    mName = other.mName;
    info = other.info;
    gl = other.gl;
    // Other is left named "" so its destructor does not free the name now held here.
    other.mName = sEmptyName;
}

} // namespace cpr
