// Test entry point: every test process runs as on a headless machine with a
// fresh per-user folder of its own and no route to any proxy.
#include <gtest/gtest.h>

#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <string>

#include "support/TempFolder.h"

int main(int argc, char** argv)
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "ftp_proxy", "FTP_PROXY", "no_proxy", "NO_PROXY"})
        unsetenv(name);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("CORVANE_ALWAYS_KEY", "1", 0);
    // Mesa stores compiled shaders from a thread of its own; a store still
    // queued when the process exits is dropped with its memory, which
    // LeakSanitizer then reports as a leak of the driver's, now and then.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // The software rasteriser draws on the calling thread: ctest already runs
    // many test processes at once, and fewer driver threads leave
    // LeakSanitizer's stop-the-world nothing half-started to trip over.
    setenv("LP_NUM_THREADS", "0", 0);

    corvane_test::TempFolder dataHome;
    setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);

    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // Check for leaks now, while the driver's worker threads sit idle: at exit
    // they are being torn down as LeakSanitizer stops the world, which now and
    // then crashes its tracer.
    // A leak ends the process with LeakSanitizer's own failure status.
    __lsan_do_leak_check();
#endif
    return status;
}
