#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

// What one read of a scene file, undo state or copy left out while the rest
// of it read: a mesh whose blocks were refused, an object record of no
// known kind, a material or a part of its text, a sky, gel or aperture that
// loaded nothing. Each part is named in a few words for a box ("the mesh of
// "Duck""); the first few are kept, every one is counted, so that a hostile
// file costs a count rather than a list. A document written from such a
// read lacks what is named here: the editor asks before it replaces the file.
class PartsLeftOut
{
public:
    // The parts named; the rest are counted only.
    static constexpr uint32_t sNamedLimit = 4;
    // The characters of a name taken from the file; a longer one ends in "...".
    static constexpr size_t sNameLimit = 48;

    // The words alone ("an object record without its type").
    void note(const char* words);
    // The words, then the name in quotes: ("the mesh of", "Duck").
    void note(const char* words, const std::string& name);
    // The parts of another read after these.
    void add(const PartsLeftOut& more);

    bool empty() const { return mCount == 0; }
    uint32_t count() const { return mCount; }
    const std::vector<std::string>& named() const { return mNamed; }
    // "2 parts of it could not be read and are left out:", then a line for
    // each part named and "and 4 more" for the rest.
    std::string describe() const;

private:
    uint32_t mCount = 0;
    std::vector<std::string> mNamed;
};

} // namespace vesk
