/*
 * Reads and writes the path of the archive file used by an SRExtraSubstance owner, and hands the
 * opened archive to that owner. Reading or copying changes both the stored path and the owner's
 * archive. Writing turns the absolute path back into a project-relative token.
 */
#include "corvane/material/subroutines/MatFieldSubstanceRef.h"

#include "corvane/material/core/MaterialTextToken.h"
#include "corvane/material/subroutines/SRExtraSubstance.h"
#include "corvane/platform/services/FileSystem.h"

namespace vesk {

namespace {

const char sName[] = "SubstanceFile";

} // namespace

MatFieldSubstanceRef::MatFieldSubstanceRef(SRExtraSubstance& owner, const std::string& path)
    : MatField(sName, ROLE_VALUE), mOwner(owner), mPath(path)
{
}

void MatFieldSubstanceRef::copyFrom(const MatField* other)
{
    // A null field, or a field of another type, is ignored.
    if (!other || other->getType() != sType)
        return;
    const MatFieldSubstanceRef& theirs = *static_cast<const MatFieldSubstanceRef*>(other);
    mPath = theirs.mPath;
    // Shares the other owner's archive instead of opening the path again.
    mOwner.setSubstance(theirs.mOwner.getSubstance());
}

bool MatFieldSubstanceRef::readValue(StringParse& in)
{
    std::string token;
    // Only an unquoted token can be the nil marker, so a quoted "nil" is read as a path.
    const bool quoted = in.skipSpace(false) == '"';
    if (quoted)
        in.readQuotedString(token);
    else if (!(in >> token))
        return false;
    if (!quoted && token == MaterialTextToken::sNil) {
        mPath.clear();
        return true;
    }
    // An empty quoted string clears the path and detaches the archive (null). Any other token is
    // made absolute before the archive is opened.
    mPath = token.empty() ? token : FileSystem::makeAbsolutePath(token.c_str());
    mOwner.setSubstance(mPath.empty() ? nullptr : SubstanceResource::create(mPath.c_str(), true));
    return true;
}

void MatFieldSubstanceRef::writeValue(StringParse& out) const
{
    if (mPath.empty()) {
        out << MaterialTextToken::sNil;
        return;
    }
    out << MaterialTextToken::fromPath(FileSystem::makeRelativePath(mPath.c_str()));
}

} // namespace vesk
