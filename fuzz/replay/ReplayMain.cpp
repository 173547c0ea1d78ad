// Replays every file of a corpus folder through a fuzz target, so the test
// tree keeps checking what the fuzzer once found without needing libFuzzer.
#include <dirent.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Targets that set something up once (a quiet output, a render device)
// define it; libFuzzer calls it before the first input, and so does this.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

static std::vector<std::string> listCorpus(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                names.push_back(folder + "/" + entry->d_name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    corvane_fuzz::setFuzzLimits();
    // An initialisation may add libFuzzer flags to the arguments.
    const std::string folder = argv[1];
    const std::vector<std::string> files = listCorpus(folder);
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (const std::string& path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
#if defined(__SANITIZE_ADDRESS__)
    // Leaks are checked while a render device's driver threads sit idle, as
    // in the test programs: at exit they are being torn down.
    __lsan_do_leak_check();
#endif
    // Standard error: an initialisation may have silenced standard output.
    std::fprintf(stderr, "replayed %zu inputs from %s\n", files.size(), folder.c_str());
    return files.empty() ? 1 : 0;
}
