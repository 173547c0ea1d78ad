#pragma once

#include <functional>
#include <string>
#include <vector>

#include "corvane/platform/resource/ShaderResourceDesc.h"

namespace vesk {

// How shader resources put their stage texts together, apart from where
// the texts come from: cache keys, the defines in front, the snippets of
// the subroutines and the expansion of #include lines.
class ShaderText
{
public:
    // vertex, hull, domain, geometry, fragment, compute: the stage numbers
    // of the render device.
    static constexpr int sStageCount = 6;
    // The extension of a stage's snippet files.
    static const char* const sShaderExtensions[sStageCount];

    // The text of the file a name stands for; false when there is none.
    using Source = std::function<bool(const std::string& name, std::string& text)>;

    // "ShaderResource:", each present path with a comma, the defines, then
    // each subroutine with its own defines.
    static std::string makeKey(const char* const paths[sStageCount], const ShaderResourceDesc& desc);
    // One #define line per define with a name.
    static std::string makePrelude(const std::vector<ShaderResourceDesc::Define>& defines);
    // The prelude, then one block per subroutine, the last one first, each
    // its #defines, its snippet (when snippets has one) and its #undefs,
    // then the stage file's text.
    static std::string assembleStage(const std::string& prelude, const std::string& stageText,
                                     const std::vector<ShaderResourceDesc::Subroutine>& subroutines,
                                     const Source& snippets);
    // Replaces every #include line by the text includes gives for the name
    // it holds (quotes or angle brackets alike). False, with the name
    // logged, at the first name without text: a shader that lacks part of
    // its text must not build.
    static bool expandIncludes(std::string& text, const Source& includes);

private:
    static void appendDefineLine(std::string& out, const ShaderResourceDesc::Define& define);
    static void appendKeyDefine(std::string& out, const ShaderResourceDesc::Define& define);
    static std::string makeSubroutineBlock(const ShaderResourceDesc::Subroutine& subroutine, const Source& snippets);
    // The file name of the include line at start; lineEnd receives where
    // the line ends (before its line end characters).
    static std::string readIncludeName(const std::string& text, size_t start, size_t& lineEnd);
};

} // namespace vesk
