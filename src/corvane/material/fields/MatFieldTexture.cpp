/*
 * Ties a counted texture reference owned elsewhere to the material text and to a texture box.
 * Reading, copying and the box all end in noteStored, which takes the texture's description and
 * flags and calls the handler. setTexture reaches noteStored only when the reference changes to a
 * non-null texture.
 */
#include "corvane/material/fields/MatFieldTexture.h"

#include "corvane/gui/AutoWindow.h"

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
    bool lost = false;
    // mDesc and mFlags are the defaults a new texture is loaded with. The result, null or not,
    // replaces the reference.
    setTexture(TextureResource::createFromDesc(text.c_str(), mDesc, mFlags, &lost));
    // A reference that gives no texture is lost from the material's text
    // once it is written again: its reader counts the line as left out.
    return !lost;
}

void MatFieldTexture::writeValue(StringParse& out) const
{
    const bool written = mTexture && !(mTexture->getFlags() & TextureResource::FLAG_GENERATED);
    out << (written ? mTexture->toStringDesc() : std::string("nil"));
}

void MatFieldTexture::setTexture(const SmartReference<TextureResource>& texture)
{
    const bool changed = texture != mTexture;
    mTexture = texture;
    // Clearing keeps the last description and flags and calls no handler.
    if (!texture)
        return;
    if (changed)
        noteStored(nullptr);
}

void MatFieldTexture::noteStored(Control* sender)
{
    if (!mTexture)
        return;
    mDesc = mTexture->getTexture().getDesc();
    mFlags = mTexture->getFlags();
    if (mHandler)
        mHandler(sender, mUserData);
}

void MatFieldTexture::onBoxStored(Control* sender, void* field)
{
    static_cast<MatFieldTexture*>(field)->noteStored(sender);
}

void MatFieldTexture::placeGUI(AutoWindow* window)
{
    if (!mBox) {
        mBox = new TextureBox(getDisplayName().c_str());
        mBox->trackValue(mTexture, mDesc, mFlags);
        // The box writes into the reference itself, so its callback goes through noteStored to
        // keep the description, flags and handler in step.
        mBox->mCallback = ControlCallback{onBoxStored, this};
    }
    window->addElement(mBox);
    if (mLineBreak)
        window->addReturn(1);
}

void MatFieldTexture::setHandler(Handler handler, void* userData)
{
    mHandler = handler;
    mUserData = userData;
}

} // namespace vesk
