#include "support/FakePrograms.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace corvane_test {

FakePrograms::FakePrograms()
{
    mEnvironment.set("PATH", mFolder.path());
}

void FakePrograms::add(const std::string& name, const std::string& body)
{
    const std::string path = mFolder.file(name);
    writeWholeFile(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
}

void FakePrograms::addRecorder(const std::string& name, int exitStatus, const std::string& answer)
{
    const std::string base = "'" + mFolder.file(name);
    writeWholeFile(mFolder.file(name + ".answer"), answer);
    // The argument list appears at once (renamed into place) for tests that
    // wait on a program started in the background.
    add(name, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > " + base + ".args.part'\n"
              "/bin/cat > " + base + ".stdin'\n"
              "/bin/cat " + base + ".answer'\n"
              "/bin/mv " + base + ".args.part' " + base + ".args'\n"
              "exit " + std::to_string(exitStatus));
}

std::vector<std::string> FakePrograms::arguments(const std::string& name) const
{
    std::vector<std::string> list;
    std::istringstream recorded(readWholeFile(mFolder.file(name + ".args")));
    std::string argument;
    while (std::getline(recorded, argument, '\0'))
        list.push_back(argument);
    return list;
}

bool FakePrograms::waitForRun(const std::string& name, int seconds) const
{
    struct stat info;
    const std::string path = mFolder.file(name + ".args");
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
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace corvane_test
