#include "support/FakePrograms.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace corvane_test {

namespace {

// The recorded arguments, each ended by a zero byte.
std::vector<std::string> splitArguments(const std::string& recorded)
{
    std::vector<std::string> list;
    std::istringstream stream(recorded);
    std::string argument;
    // An empty argument stays in the list; an empty file gives an empty list.
    while (std::getline(stream, argument, '\0'))
        list.push_back(argument);
    return list;
}

} // namespace

FakePrograms::FakePrograms(PathUse use)
{
    const char* system = std::getenv("PATH");
    // With PATH unset, PATH_FIRST also leaves the folder alone on PATH.
    mEnvironment.set("PATH", use == PATH_FIRST && system ? mFolder.path() + ":" + system : mFolder.path());
}

void FakePrograms::add(const std::string& name, const std::string& body)
{
    const std::string path = mFolder.file(name);
    writeWholeFile(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
}

void FakePrograms::addRecorder(const std::string& name, int exitStatus, const std::string& answer,
                               const std::string& said)
{
    writeWholeFile(mFolder.file(name + ".answer"), answer);
    writeWholeFile(mFolder.file(name + ".said"), said);
    // The answer goes to standard output and the said text to standard error; both come from fixed
    // files, so every run gives the same.
    addRecording(name, "/bin/cat '" + mFolder.file(name + ".answer") + "'\n/bin/cat '" + mFolder.file(name + ".said") +
                           "' >&2\nstatus=" + std::to_string(exitStatus));
}

void FakePrograms::addQueuedRecorder(const std::string& name, const std::vector<std::string>& answers)
{
    for (size_t i = 0; i < answers.size(); ++i)
        writeWholeFile(mFolder.file(name + ".answer." + std::to_string(i + 1)), answers[i]);
    // The script appends $run to the file name: with two answers, run 3 finds no .answer.3 and
    // keeps status 1 with no output.
    const std::string answer = "'" + mFolder.file(name + ".answer.") + "'\"$run\"";
    addRecording(name, "status=1\n[ -f " + answer + " ] && /bin/cat " + answer + " && status=0");
}

void FakePrograms::addRecording(const std::string& name, const std::string& reply)
{
    // The quote opened here is closed after each suffix, keeping the path one shell word; standard
    // input is read to its end before the reply runs.
    const std::string base = "'" + mFolder.file(name);
    // Each run's arguments are kept under its number; the last run's appear
    // at once (renamed into place) for tests that wait on a program started
    // in the background.
    add(name, "run=1\n"
              "[ -f " + base + ".count' ] && read run < " + base + ".count' && run=$((run + 1))\n"
              "printf '%s\\n' \"$run\" > " + base + ".count'\n"
              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > " + base + ".args.part'\n"
              "/bin/cat > " + base + ".stdin'\n" + reply + "\n"
              "/bin/cp " + base + ".args.part' " + base + ".args.'\"$run\"\n"
              "/bin/mv " + base + ".args.part' " + base + ".args'\n"
              "exit \"$status\"");
}

std::vector<std::string> FakePrograms::arguments(const std::string& name) const
{
    return splitArguments(readWholeFile(mFolder.file(name + ".args")));
}

std::vector<std::vector<std::string>> FakePrograms::runs(const std::string& name) const
{
    std::vector<std::vector<std::string>> list;
    struct stat info;
    // Probes .args.1, .args.2 and so on, stopping at the first missing number.
    for (std::string path; stat((path = mFolder.file(name + ".args." + std::to_string(list.size() + 1))).c_str(), &info) == 0;)
        list.push_back(splitArguments(readWholeFile(path)));
    return list;
}

bool FakePrograms::waitForRun(const std::string& name, int seconds) const
{
    struct stat info;
    const std::string path = mFolder.file(name + ".args");
    // Polls every 10 ms, seconds * 100 times; since .args appears only by the rename at the end of
    // a run, it is whole when seen, and a run before the call also counts.
    for (int tries = 0; tries < seconds * 100; ++tries) {
        if (stat(path.c_str(), &info) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string FakePrograms::input(const std::string& name) const
{
    return readWholeFile(mFolder.file(name + ".stdin"));
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A stream that did not open yields no characters, so a missing file reads as empty.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace corvane_test
