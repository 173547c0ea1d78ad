#pragma once

#include <cstdint>
#include <string>

#include "corvane/platform/core/Stringable.h"

namespace vesk {

// The user's settings that outlive a scene, kept as the text file
// "prefs.txt" in the per-user folder: one line per setting, the key, a blank
// and the value. Reading starts from the defaults, so a key that is missing,
// or whose value does not read, keeps its default; a later line of the same
// key wins.
class Preferences : public Stringable
{
public:
    Preferences();

    bool toString(std::string& out) const override;
    using Stringable::fromString;
    bool fromString(const std::string& text, const char* source) override;

    bool autoTextureReload;
    bool updateCheck;
    bool defaultWatermark;
    // 0 to 3, a tangent-space method of the mesh importers.
    int32_t defaultTangentMethod;
    // Where captures and turntables are written; never empty.
    std::string outputDirectory;

private:
    void setDefaults();
};

} // namespace vesk
