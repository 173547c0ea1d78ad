#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vesk {

// The per-device folder of compiled shaders inside the per-user folder,
// and the listing of what it holds, by the hexadecimal key of each file's
// name ("1f2e.o"). Built once at start-up; nothing compiles into it yet.
class ShaderCompilerCache
{
public:
    // Makes "<per-user folder>/Veskarin Corvane/cache/<deviceId>_r0" and
    // lists it. Null only empties the listing.
    static void buildListing(const char* deviceId);

    // The folder, as far as buildListing got.
    static const std::string& getCacheDirectory();
    // Key (0 for a name that is none) to path.
    static const std::map<uint64_t, std::string>& getDiskListing();

private:
    static std::string& cacheDirectory();
    static std::map<uint64_t, std::string>& diskListing();
    static void listFolder();
};

} // namespace vesk
