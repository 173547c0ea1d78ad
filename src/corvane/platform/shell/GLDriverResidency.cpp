#include "corvane/platform/shell/GLDriverResidency.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace vesk {

namespace {

// What the driver's libraries have in their paths: the DRI driver itself
// with what it brings in, and the EGL and GLX front ends.
const char* const sDriverPathParts[] = {"/dri/", "mesa", "/libGL", "/libEGL", "/libgbm", "/libglapi", "/libdrm", "/libLLVM"};

bool isDriver(const char* path)
{
    for (const char* part : sDriverPathParts)
        if (std::strstr(path, part))
            return true;
    return false;
}

int keepLoaded(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && isDriver(info->dlpi_name))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

} // namespace

void GLDriverResidency::keep()
{
    dl_iterate_phdr(keepLoaded, nullptr);
}

} // namespace vesk
