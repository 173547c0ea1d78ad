#pragma once

#include <cstdint>
#include <string>

#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/resource/Resource.h"
#include "cpr/src/Texture.h"

namespace vesk {

// A device texture made from an image file or an image in memory. Made
// from a file it is cached under the path, so a texture used by many
// materials is read and uploaded once; the first creation of a path
// decides its description and flags.
class TextureResource : public Resource
{
public:
    static constexpr uint32_t sType = fourCC("TEXR");

    enum Flag : uint32_t {
        // An image of one level gets its full mip chain before upload.
        FLAG_MAKE_MIPS = 1,
        // Generated content: material texts do not write it.
        FLAG_GENERATED = 2,
        // Remembers the file's time, so that reloadIfModified sees changes.
        FLAG_WATCH_FILE = 4,
        // The image goes up upside down (and is turned back afterwards).
        FLAG_FLIP = 8,
    };

    // The texture cached under the path, else the file read, uploaded and
    // cached; null when the file cannot be read or uploaded. Something else
    // cached under the path is left there, and the texture returned uncached.
    static SmartReference<TextureResource> create(const char* path, const cpr::TextureDesc& desc, uint32_t flags);
    // A new, uncached texture without a path; a null image gives storage
    // without data.
    static SmartReference<TextureResource> create(const cpr::TextureDesc& desc, SmartReference<Image> image,
                                                  uint32_t flags);
    // A texture cached under the path with nothing read or made yet, for
    // reload to fill: what users of an image the device refused (memory)
    // hold until it is made. Something else cached under the path is left
    // there, and the texture returned uncached.
    static SmartReference<TextureResource> createUnmade(const char* path);
    // The texture a descriptor text names, paths resolved against the
    // project folder; desc and flags are the defaults the text overrides.
    // Null for "nil" or no text, and for a reference that gives no texture
    // (a file that does not load, a descriptor that does not parse), which
    // lost (when given) then tells: written again, the text holds none.
    static SmartReference<TextureResource> createFromDesc(const char* text, cpr::TextureDesc desc, uint32_t flags,
                                                          bool* lost = nullptr);

    // (Re)creates the texture from the image: its size, levels and format
    // replace the description's, a cube for six faces, sRGB only where the
    // device has it for the format.
    bool load(const cpr::TextureDesc& desc, SmartReference<Image> image, uint32_t flags);
    // The descriptor text, "nil" for a texture without a file.
    std::string toStringDesc() const;

    uint32_t getType() const override { return sType; }
    // The file read again with the current description and flags.
    bool reload() override;
    bool reload(const cpr::TextureDesc& desc, uint32_t flags);
    // Points the texture at another file; on failure the old path stays.
    bool reload(const char* path);
    // For a watched file: reloads when the file's time changed. The time is
    // taken first, so a failed reload waits for the next change.
    bool reloadIfModified();

    cpr::Texture& getTexture() { return mTexture; }
    const cpr::Texture& getTexture() const { return mTexture; }
    const std::string& getPath() const { return mPath; }
    uint32_t getFlags() const { return mFlags; }
    int64_t getFileTime() const { return mFileTime; }

private:
    TextureResource() = default;

    bool upload(cpr::TextureDesc desc, const Image& image);

    cpr::Texture mTexture;
    std::string mPath;
    uint32_t mFlags = 0;
    // Milliseconds since 1970, when loaded with FLAG_WATCH_FILE.
    int64_t mFileTime = 0;
};

} // namespace vesk
