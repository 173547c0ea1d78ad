#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/material/core/MaterialSubroutine.h"

namespace vesk {

class MaterialResource;

// Reads a material text into a material's slots, line by line. Outside a
// block everything but the "@Sub" token is skipped, in silence (though
// counted, unless blank). A block's field lines run to "@End", to the next
// "@Sub" line (which closes the open block), or to the end of the text.
// Each field reads the rest of its own line, so a bad value or an unknown
// name costs that line only. Values the text states win over what a later
// line of another block sets as a side effect: the Substance archive of the
// last slot fills texture fields whose handlers reset values, so the plain
// values read before it are stated again.
class MaterialTextReader
{
public:
    // The source names the file the text came from in messages; null for a
    // text that lives only in memory.
    MaterialTextReader(MaterialResource& material, const char* source)
        : mMaterial(material), mSource(source ? source : "")
    {
    }

    // The number of lines it could not take: a block header naming no slot
    // or class, a field it does not know or whose value does not read, and
    // text outside any block (the lines of a block whose header was refused
    // among them).
    uint32_t read(const char* text);

private:
    // One line, without its line end.
    void readLine(const std::string& line);
    // The "@Sub" header after the token: "slot = class".
    void openBlock(const std::string& header);
    void readField(const std::string& line);
    void restatePlainValues();

    MaterialResource& mMaterial;
    std::string mSource;
    // The block being read; null outside one.
    SmartReference<MaterialSubroutine> mOpen;
    uint32_t mRefused = 0;

    // A plain value line read, with its subroutine held so that the field's
    // value outlives a later block that replaces it.
    struct Stated
    {
        SmartReference<MaterialSubroutine> owner;
        SmartReference<MatField> field;
        std::string value;
    };
    std::vector<Stated> mStated;
};

} // namespace vesk
