// A scratch folder for benchmarks that work on files, removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace corvane_bench {

class Scratch
{
public:
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            mFolder = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string file(const char* name) const { return mFolder + "/" + name; }

private:
    std::string mFolder;
};

// A file beside the benchmark program, in the build tree: generated inputs
// that outlive one run.
inline std::string besideProgram(const char* name)
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// The one folder of a benchmark program.
inline const Scratch& scratch()
{
    static const Scratch folder;
    return folder;
}

} // namespace corvane_bench
