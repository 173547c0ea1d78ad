#pragma once

#include <string>

#include "corvane/gui/TextureBox.h"
#include "corvane/material/fields/MatField.h"
#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"
#include "cpr/src/TextureDesc.h"

namespace vesk {

// A texture slot: the subroutine's counted reference, with the description
// and resource flags new textures are loaded with. Like the panel's texture
// box, description and flags become those of each texture stored, so the
// panel and the text always agree.
class MatFieldTexture : public MatField
{
public:
    static constexpr uint32_t sType = fourCC("DTEX");

    // Called once for every different, non-null texture stored, by any
    // road; sender is the box that acted, null when none did.
    using Handler = void (*)(Control* sender, void* userData);

    MatFieldTexture(const char* name, SmartReference<TextureResource>& texture, const cpr::TextureDesc& desc,
                    uint32_t flags)
        : MatField(name, ROLE_VALUE), mTexture(texture), mDesc(desc), mFlags(flags)
    {
    }

    uint32_t getType() const override { return sType; }
    // Shares the other field's texture.
    void copyFrom(const MatField* other) override;
    // The rest of the line as a texture descriptor: "nil" or nothing clears.
    // A file that cannot be loaded (its loader logs), or a descriptor that
    // does not parse, leaves no texture and returns false: the value the
    // text held did not read.
    bool readValue(StringParse& in) override;
    // The descriptor, or "nil" without a texture or for generated content.
    void writeValue(StringParse& out) const override;

    // Stores a texture (null clears).
    void setTexture(const SmartReference<TextureResource>& texture);
    const SmartReference<TextureResource>& getTexture() const { return mTexture; }
    void setHandler(Handler handler, void* userData);
    // The field's texture box, bound to the subroutine's reference, then a
    // row end after a line break.
    void placeGUI(AutoWindow* window) override;

    const cpr::TextureDesc& getDesc() const { return mDesc; }
    uint32_t getFlags() const { return mFlags; }

private:
    SmartReference<TextureResource>& mTexture;
    cpr::TextureDesc mDesc;
    uint32_t mFlags;
    // The box stored a new texture into the reference: the field takes its
    // description and flags and tells its handler, as for any other road.
    static void onBoxStored(Control* sender, void* field);
    void noteStored(Control* sender);

    Handler mHandler = nullptr;
    void* mUserData = nullptr;
    SmartReference<TextureBox> mBox;
};

} // namespace vesk
