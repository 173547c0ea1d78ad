/*
 * Holds a texture together with the description and flags it was loaded with, so a text line can
 * load a texture with the same settings; a changed texture notifies the handler.
 */
#include "corvane/material/MatFieldTexture.h"

namespace vesk {

void MatFieldTexture::copyFrom(const MatField* other)
{
    if (other && other->getType() == sType)
        setTexture(static_cast<const MatFieldTexture*>(other)->mTexture);
}

bool MatFieldTexture::readValue(StringParse& in)
{
    std::string text;
    in.readLine(text, 0);
    // Uses the description and flags kept by setTexture; the read reports success even when the
    // load gives nothing.
    setTexture(TextureResource::createFromDesc(text.c_str(), mDesc, mFlags));
    return true;
}

void MatFieldTexture::writeValue(StringParse& out) const
{
    // An empty field and a generated texture are both written as nil.
    const bool written = mTexture && !(mTexture->getFlags() & TextureResource::FLAG_GENERATED);
    out << (written ? mTexture->toStringDesc() : std::string("nil"));
}

void MatFieldTexture::setTexture(const SmartReference<TextureResource>& texture)
{
    const bool changed = texture != mTexture;
    mTexture = texture;
    // A null texture empties the field but keeps mDesc and mFlags and never calls the handler.
    if (!texture)
        return;
    mDesc = texture->getTexture().getDesc();
    mFlags = texture->getFlags();
    if (changed && mHandler)
        mHandler(nullptr, mUserData);
}

void MatFieldTexture::setHandler(Handler handler, void* userData)
{
    mHandler = handler;
    mUserData = userData;
}

} // namespace vesk
