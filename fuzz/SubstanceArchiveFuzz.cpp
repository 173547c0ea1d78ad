// Arbitrary bytes as a Substance archive file named by a material text, the
// way scene and material files reach archives: the archive is opened (or
// refused) and its inputs become fields whose lines must print to a text
// that reads back to the same print.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzLimits.h"
#include "MaterialRoundTrip.h"
#include "corvane/platform/services/FileSystem.h"

namespace {

const char sText[] = "@Sub SRExtra = SRExtraSubstance\n    SubstanceFile = fuzz.sbsar\n@End\n";
std::string sArchivePath;

} // namespace

// libarchive's 7-Zip header reading reserves one large zeroed block (4.3 GB
// seen) that it fills only as far as the header goes; the pages are never
// touched, so resident memory stays small. libFuzzer's malloc limit, which
// defaults to the resident limit, would stop the target there, inside the
// library; a higher one lets it fuzz our code, and the resident limit still
// catches real growth. Appended here, so it holds however the target is run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static char mallocLimit[] = "-malloc_limit_mb=16384";
    static std::vector<char*> arguments(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, mallocLimit);
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();
    corvane_fuzz::setFuzzLimits();
    // The refusals' messages would flood the fuzzer's output.
    FILE* quiet = std::freopen("/dev/null", "w", stdout);
    static_cast<void>(quiet);
    static char folder[] = "/tmp/SubstanceArchiveFuzzXXXXXX";
    if (!mkdtemp(folder) || !vesk::FileSystem::setProjectDirectory(folder))
        std::abort();
    sArchivePath = std::string(folder) + "/fuzz.sbsar";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(sArchivePath.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    corvane_fuzz::checkMaterialRoundTrip(sText);
    return 0;
}
