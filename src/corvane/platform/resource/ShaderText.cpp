/*
 * Builds shader variant strings without touching files itself: makeKey and assembleStage read the
 * same description, one for the cache key and one for the stage text, and file text arrives only
 * through the Source callbacks the caller passes.
 */
#include "corvane/platform/resource/ShaderText.h"

#include <cstring>

#include "corvane/platform/core/Log.h"

namespace vesk {

namespace {

const char sIncludeWord[] = "#include";

} // namespace

const char* const ShaderText::sShaderExtensions[sStageCount] = {"vert", "hull", "dom", "geom", "frag", "comp"};

std::string ShaderText::makeKey(const char* const paths[sStageCount], const ShaderResourceDesc& desc)
{
    // For example, vertex "a.vert", fragment "a.frag", define LIT=1 and subroutine "fog" with
    // define D give "ShaderResource:a.vert,a.frag,-DLIT=1|fog-DD".
    std::string key = "ShaderResource:";
    for (int stage = 0; stage < sStageCount; ++stage)
        if (paths[stage])
            key.append(paths[stage]).append(",");
    // Nameless top-level defines are left out of the key, as makePrelude writes nothing for them
    // either.
    for (const ShaderResourceDesc::Define& define : desc.defines)
        if (!define.name.empty())
            appendKeyDefine(key, define);
    for (const ShaderResourceDesc::Subroutine& subroutine : desc.subroutines) {
        if (subroutine.name.empty())
            continue;
        key.append("|").append(subroutine.name);
        // Here even a define without a name counts.
        for (const ShaderResourceDesc::Define& define : subroutine.defines)
            appendKeyDefine(key, define);
    }
    return key;
}

std::string ShaderText::makePrelude(const std::vector<ShaderResourceDesc::Define>& defines)
{
    std::string prelude;
    for (const ShaderResourceDesc::Define& define : defines)
        appendDefineLine(prelude, define);
    return prelude;
}

std::string ShaderText::assembleStage(const std::string& prelude, const std::string& stageText,
                                      const std::vector<ShaderResourceDesc::Subroutine>& subroutines,
                                      const Source& snippets)
{
    // Each subroutine's block goes in front of everything before it, so the
    // last one ends up first.
    std::string text = prelude;
    // Walking in reverse: subroutines A then B give the prelude, B's block, A's block, then the
    // stage text.
    for (auto subroutine = subroutines.rbegin(); subroutine != subroutines.rend(); ++subroutine)
        if (!subroutine->name.empty())
            text += makeSubroutineBlock(*subroutine, snippets);
    return text + stageText;
}

bool ShaderText::expandIncludes(std::string& text, const Source& includes)
{
    // Searching resumes at pos, where the inserted text starts, so #include lines inside the
    // included text are expanded too.
    for (size_t pos = text.find(sIncludeWord); pos != std::string::npos; pos = text.find(sIncludeWord, pos)) {
        size_t lineEnd = 0;
        const std::string name = readIncludeName(text, pos, lineEnd);
        // Removes the directive up to its line end; the line end characters stay.
        text.erase(pos, lineEnd - pos);
        std::string included;
        // On failure text keeps this directive removed and the earlier includes expanded.
        if (!includes(name, included)) {
            Log::error("cannot open #include file '%s'", name.c_str());
            return false;
        }
        text.insert(pos, included);
    }
    return true;
}

void ShaderText::appendDefineLine(std::string& out, const ShaderResourceDesc::Define& define)
{
    if (define.name.empty())
        return;
    out.append("#define ").append(define.name);
    if (!define.value.empty())
        out.append(" ").append(define.value);
    out.append("\n");
}

void ShaderText::appendKeyDefine(std::string& out, const ShaderResourceDesc::Define& define)
{
    // Unlike appendDefineLine, this also writes a nameless define, as "-D" alone.
    out.append("-D").append(define.name);
    if (!define.value.empty())
        out.append("=").append(define.value);
}

std::string ShaderText::makeSubroutineBlock(const ShaderResourceDesc::Subroutine& subroutine, const Source& snippets)
{
    std::string block;
    for (const ShaderResourceDesc::Define& define : subroutine.defines)
        appendDefineLine(block, define);
    // A snippet may exist for some stages only; its defines stay either way.
    std::string snippet;
    if (snippets(subroutine.name, snippet))
        block.append(snippet).append("\n");
    // Only named defines are undefined, as only they were defined.
    for (const ShaderResourceDesc::Define& define : subroutine.defines)
        if (!define.name.empty())
            block.append("#undef ").append(define.name).append("\n");
    return block;
}

std::string ShaderText::readIncludeName(const std::string& text, size_t start, size_t& lineEnd)
{
    std::string name;
    // Every character up to the line end except blanks, tabs, quotes and angle brackets goes into
    // the name. For example, "#include <lib/a.glsl>" gives "lib/a.glsl".
    lineEnd = start + std::strlen(sIncludeWord);
    for (; lineEnd < text.size() && text[lineEnd] != '\n' && text[lineEnd] != '\r'; ++lineEnd)
        if (!std::strchr(" \t\"<>", text[lineEnd]))
            name.push_back(text[lineEnd]);
    return name;
}

} // namespace vesk
