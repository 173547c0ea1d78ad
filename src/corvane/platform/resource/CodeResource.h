#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/resource/Resource.h"

namespace vesk {

// A cached shader text file (stage file, snippet or included file) with
// its #include lines replaced by the included files' expanded texts. Each
// file is read once and shared through the resource cache under its path.
class CodeResource : public Resource
{
public:
    static constexpr uint32_t sType = fourCC("CODE");
    // Includes nested deeper than this are not followed.
    static constexpr size_t sMaxIncludeDepth = 32;

    // The code cached under the path, else the file read and cached; null
    // for a null or empty path or a file that cannot be read (logged when
    // reportErrors is set). Something else cached under the path is left
    // there, and the code returned uncached.
    static SmartReference<CodeResource> create(const char* path, bool reportErrors);

    uint32_t getType() const override { return sType; }
    // Reads the file again. Its includes come from the cache as they are.
    bool reload() override;

    const std::string& getPath() const { return mPath; }
    const std::string& getText() const { return mText; }

private:
    // The canonical paths of the files being read, outermost first.
    using IncludeChain = std::vector<std::string>;

    CodeResource(const char* path, bool reportErrors) : mPath(path), mReportErrors(reportErrors) {}

    // A file already in the chain, or one beyond the depth limit, counts as
    // one that cannot be opened: an include cycle ends there.
    static SmartReference<CodeResource> create(const char* path, bool reportErrors, IncludeChain& chain);
    static std::string canonicalPath(const std::string& path);
    bool load(IncludeChain& chain);
    bool readText();

    std::string mPath;
    std::string mText;
    bool mReportErrors;
};

} // namespace vesk
