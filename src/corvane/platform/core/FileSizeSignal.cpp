/*
 * Sets SIGXFSZ to ignored for the whole process, never restoring it.
 */
#include "corvane/platform/core/FileSizeSignal.h"

#include <csignal>

namespace vesk {

void FileSizeSignal::ignore()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace vesk
