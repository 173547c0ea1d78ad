#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane_test {

// One file of an archive made by a test: its bytes, or that many zero bytes
// when zeros is set (large entries without large strings).
struct ArchiveEntry
{
    std::string name;
    std::string data;
    uint64_t zeros = 0;
};

// Writes an archive in one of libarchive's formats ("7zip", "zip") with the
// writer's options ("compression=deflate"); false when libarchive refuses.
bool writeArchive(const std::string& path, const std::vector<ArchiveEntry>& entries, const char* format = "7zip",
                  const char* options = nullptr);

// A description of two graphs: a global seed and output size, inputs the
// archive keeps to itself, and outputs of several usages ("basecolor" in
// the first graph; "Metallic", "rough", "ao", "albedo2" and "glow" in the
// second, whose editable inputs are "$outputsize", "$randomseed",
// "wear_level" and "tint").
extern const char* const sTwoGraphDescription;

// A Substance archive holding only the description.
bool writeSubstanceArchive(const std::string& path, const std::string& description);

} // namespace corvane_test
