#include "corvane/platform/shell/GLDriverResidency.h"

#include <dlfcn.h>
#include <link.h>

namespace vesk {

namespace {

int keepLoaded(dl_phdr_info* info, size_t, void*)
{
    // The program itself has no name; the kernel's vDSO is no file and
    // simply fails to open again.
    if (info->dlpi_name && info->dlpi_name[0])
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

} // namespace

void GLDriverResidency::keep()
{
    dl_iterate_phdr(keepLoaded, nullptr);
}

} // namespace vesk
