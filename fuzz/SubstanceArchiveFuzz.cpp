// Arbitrary bytes as a Substance archive file named by a material text, the
// way scene and material files reach archives: the archive is opened (or
// refused) and its inputs become fields whose lines must print to a text
// that reads back to the same print.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzLimits.h"
#include "MaterialRoundTrip.h"
#include "corvane/platform/services/FileSystem.h"

namespace {

const char sText[] = "@Sub SRExtra = SRExtraSubstance\n    SubstanceFile = fuzz.sbsar\n@End\n";
std::string sArchivePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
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
