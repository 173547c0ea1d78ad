#include "support/TestProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace corvane_test {

namespace {

pid_t sTestPid = 0;
// A pipe every forked child inherits (a started program does not): a
// stray writes its report into it, and the test process reads it.
int sReports[2] = {-1, -1};
constexpr char sOriginEnd = '\t';

// The process's parent, from /proc/PID/stat: "PID (COMMAND) STATE PPID
// ...", where the command may hold anything; 0 when the process has gone.
// Read with plain system calls: a process may end while it is read, and
// the stream library would throw then.
pid_t parentOf(const char* pid)
{
    const int file = open(("/proc/" + std::string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[512];
    const ssize_t count = read(file, text, sizeof(text) - 1);
    close(file);
    if (count <= 0)
        return 0;
    text[count] = 0;
    const char* name = std::strrchr(text, ')');
    char state = 0;
    int parent = 0;
    return name && std::sscanf(name + 1, " %c %d", &state, &parent) == 2 ? pid_t(parent) : 0;
}

// The processes whose parent is the calling process.
std::vector<pid_t> children()
{
    std::vector<pid_t> found;
    const pid_t self = getpid();
    DIR* folder = opendir("/proc");
    if (!folder)
        return found;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (!*end && pid > 0 && parentOf(entry->d_name) == self)
            found.push_back(pid_t(pid));
    }
    closedir(folder);
    return found;
}

// Appends what the strays have written so far to the text; false once
// none can write any more (every forked process has ended or started
// another program).
bool readReports(std::string& text)
{
    char buffer[PIPE_BUF];
    ssize_t count = 0;
    while (sReports[0] >= 0 && (count = read(sReports[0], buffer, sizeof(buffer))) > 0)
        text.append(buffer, size_t(count));
    return sReports[0] >= 0 && count < 0 && (errno == EAGAIN || errno == EINTR);
}

std::vector<TestProcess::StrayReport> parseReports(const std::string& text)
{
    std::vector<TestProcess::StrayReport> reports;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t end = line.find(sOriginEnd);
        if (end != std::string::npos)
            reports.push_back({line.substr(0, end), line.substr(end + 1)});
    }
    return reports;
}

} // namespace

void TestProcess::mark()
{
    sTestPid = getpid();
    // The processes a case's children leave behind come to this process
    // when their parents end, instead of to the system's first process.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (pipe2(sReports, O_CLOEXEC | O_NONBLOCK) != 0)
        sReports[0] = sReports[1] = -1;
}

bool TestProcess::isCurrent()
{
    return getpid() == sTestPid;
}

void TestProcess::endStray(const std::string& origin, const std::string& where)
{
    const std::string message = "process " + std::to_string(getpid()) + ", forked from the test process in " +
                                origin + ", reached " + where +
                                ": a process a case forks must end with exit or _exit, never return from the case "
                                "or throw out of it";
    // One write keeps a report whole among the reports of other strays; the
    // origin comes first, before a tab, which no name of a case holds.
    std::string report = origin + sOriginEnd + message;
    report.resize(std::min<size_t>(report.size(), PIPE_BUF - 1));
    report += '\n';
    const std::string line = "\n[  STRAY   ] " + message + "\n";
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    if (sReports[1] >= 0)
        ignored = write(sReports[1], report.data(), report.size());
    (void)ignored;
    _exit(sStrayStatus);
}

std::vector<TestProcess::StrayReport> TestProcess::takeStrayReports()
{
    std::string text;
    readReports(text);
    return parseReports(text);
}

std::vector<TestProcess::StrayReport> TestProcess::awaitForkedProcesses()
{
    std::string text;
    if (sReports[1] >= 0)
        close(sReports[1]);
    sReports[1] = -1;
    for (bool open = sReports[0] >= 0; open;) {
        pollfd entry{sReports[0], POLLIN, 0};
        open = (poll(&entry, 1, -1) >= 0 || errno == EINTR) && readReports(text);
    }
    return parseReports(text);
}

void TestProcess::endDescendants()
{
    // A killed child's own children come to this process as it ends, so
    // each round kills whoever is a child now and reaps whoever has ended;
    // none left ends the rounds. No wait blocks: another thread of the
    // process may start a child while this one runs.
    for (std::vector<pid_t> found; !(found = children()).empty();) {
        for (const pid_t child : found)
            kill(child, SIGKILL);
        while (waitpid(-1, nullptr, __WALL | WNOHANG) > 0) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace corvane_test
