#pragma once

#include <string>

#include "corvane/material/fields/MatField.h"
#include "corvane/platform/core/FourCC.h"

namespace vesk {

class SRExtraSubstance;

// The Substance subroutine's archive file, "SubstanceFile" in the text.
// Reading a path opens the archive and attaches it to the subroutine.
class MatFieldSubstanceRef : public MatField
{
public:
    static constexpr uint32_t sType = fourCC("FSBP");

    // The owner holds the field, so the field does not count it.
    explicit MatFieldSubstanceRef(SRExtraSubstance& owner, const std::string& path = std::string());

    uint32_t getType() const override { return sType; }
    // Takes the path and shares the other owner's archive (not opened again).
    void copyFrom(const MatField* other) override;
    // A quoted or a bare token. "nil" empties the path and leaves the
    // archive attached; a path is made absolute and its archive opened,
    // whether or not it opens.
    bool readValue(StringParse& in) override;
    // The path relative to the project folder, quoted when a bare token
    // would not read back as the path; "nil" without a path.
    void writeValue(StringParse& out) const override;
    // The archive it opens fills empty texture fields of the material.
    bool setsOtherFields() const override { return true; }

    // Absolute; empty for none.
    const std::string& getPath() const { return mPath; }
    // A path chosen in a file panel, whose archive the owner has attached.
    void setPath(const std::string& path) { mPath = path; }

private:
    SRExtraSubstance& mOwner;
    std::string mPath;
};

} // namespace vesk
