#include "corvane/platform/core/StartupTimes.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "corvane/platform/core/Log.h"

namespace vesk {

namespace {

// The field of /proc/self/stat that holds the process's start, in clock
// ticks after boot, counted from the first field after the command name.
constexpr int sStartTimeField = 19;

// The process's start in seconds after boot; negative when unknown.
double processStartSeconds()
{
    std::ifstream file("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name may hold blanks and parentheses: the fields follow
    // its last closing parenthesis.
    const size_t nameEnd = stat.rfind(')');
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (nameEnd == std::string::npos || ticksPerSecond <= 0)
        return -1.0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int i = 0; i <= sStartTimeField && fields >> field;)
        ++i;
    char* end = nullptr;
    const unsigned long long ticks = std::strtoull(field.c_str(), &end, 10);
    if (!fields || field.empty() || *end)
        return -1.0;
    return double(ticks) / double(ticksPerSecond);
}

} // namespace

bool StartupTimes::sEnabled = false;
bool StartupTimes::sLogged = false;
StartupTimes::Phase StartupTimes::sCurrent = StartupTimes::PHASE_PROCESS_START;
double StartupTimes::sSince = 0.0;
double StartupTimes::sSeconds[StartupTimes::PHASE_COUNT] = {};

void StartupTimes::start()
{
    const char* value = std::getenv("CORVANE_LOG_FIRST_FRAME");
    sEnabled = value && std::strcmp(value, "1") == 0;
    if (!sEnabled)
        return;
    const double started = processStartSeconds();
    sSince = started >= 0.0 ? started : now();
    sCurrent = PHASE_PROCESS_START;
    enter(PHASE_SETUP);
}

void StartupTimes::enter(Phase phase)
{
    if (!sEnabled)
        return;
    const double time = now();
    sSeconds[sCurrent] += time - sSince;
    sSince = time;
    sCurrent = phase;
}

void StartupTimes::framePresented()
{
    if (!sEnabled || sLogged)
        return;
    sLogged = true;
    enter(sCurrent);
    double total = 0.0;
    for (const double seconds : sSeconds)
        total += seconds;
    Log::info("first full frame %.3f s: process start %.3f s, set-up %.3f s, scene read %.3f s, sky %.3f s, "
              "first render %.3f s",
              total, sSeconds[PHASE_PROCESS_START], sSeconds[PHASE_SETUP], sSeconds[PHASE_SCENE_READ],
              sSeconds[PHASE_SKY], sSeconds[PHASE_FIRST_RENDER]);
}

double StartupTimes::now()
{
    // The clock the kernel counts process starts on.
    timespec time = {};
    clock_gettime(CLOCK_BOOTTIME, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

StartupTimes::SkyScope::SkyScope() : mPrevious(sCurrent)
{
    enter(PHASE_SKY);
}

StartupTimes::SkyScope::~SkyScope()
{
    enter(mPrevious);
}

} // namespace vesk
