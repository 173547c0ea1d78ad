// A test helper that does nothing but run a program with ChildProcess, as a
// harness that starts children does; the build fails when it loads any
// library but the C and C++ runtimes (tests/CMakeLists.txt), which would
// mean that the units it needs share an object file with units it does not
// use, or that a library it links drags in others.
//   spawn_only PROGRAM [ARGUMENT...]   ends as the program ended
#include "corvane/platform/services/ChildProcess.h"

int main(int argc, char** argv)
{
    vesk::ChildProcessDesc desc;
    desc.arguments.assign(argv + 1, argv + argc);
    vesk::ChildProcess child;
    if (desc.arguments.empty() || !child.start(desc))
        return 127;
    const vesk::ChildProcessEnd end = child.wait(nullptr);
    return end.kind == vesk::ChildProcessEnd::END_EXITED ? end.code : 128 + end.code;
}
