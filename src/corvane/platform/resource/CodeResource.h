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
// A file with an include that cannot be read, or that closes a cycle, is
// not made at all: a shader missing part of its text must not build.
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
    // The code of a file that may be absent, as a snippet that some stages
    // lack: null, with broken left as it was, when nothing stands at the
    // path; null, with broken set, when something does but it or a file it
    // includes cannot be read (logged).
    static SmartReference<CodeResource> createIfPresent(const char* path, bool& broken);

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
    static SmartReference<CodeResource> createIfPresent(const std::string& path, bool& broken, IncludeChain& chain);
    // The included file beside the including one, else the one the name
    // names; null when neither stands or the one found cannot be read.
    SmartReference<CodeResource> createIncluded(const std::string& name, IncludeChain& chain) const;
    static std::string canonicalPath(const std::string& path);
    bool load(IncludeChain& chain);
    // The file's own text; false, logged when asked, when it cannot be read.
    bool readText(std::string& text) const;

    std::string mPath;
    std::string mText;
    bool mReportErrors;
};

} // namespace vesk
