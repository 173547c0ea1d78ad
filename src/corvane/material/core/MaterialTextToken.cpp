/*
 * Spells a path for the material text, quoting it when a bare token would not read back as that
 * path, as with "my file.tga".
 */
#include "corvane/material/core/MaterialTextToken.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace vesk {

const char MaterialTextToken::sNil[] = "nil";

std::string MaterialTextToken::fromPath(const std::string& path)
{
    const bool blank = std::any_of(path.begin(), path.end(), [](char c) { return std::isspace(uint8_t(c)); });
    const bool quoted = blank || path.empty() || path[0] == '"' || path == sNil;
    return quoted ? '"' + path + '"' : path;
}

} // namespace vesk
