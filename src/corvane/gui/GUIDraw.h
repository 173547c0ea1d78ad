#pragma once

#include <cstdint>
#include <string>

#include "corvane/gui/GUIRect.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"
#include "cpr/src/Rect.h"
#include "cpr/src/TextureDesc.h"

namespace cpr {
class Texture;
}

namespace vesk {

// All GUI drawing: batches of textured, vertex-coloured quads over the
// render device, the GUI's scissor stack, and the skin images. Up to 24
// quads travel as one uniform array and are drawn with one call over a
// static buffer that holds only corner numbers, so a frame moves no vertex
// data. Quads are in points in the space of the model matrix that begin
// finds; scissors are pushed in points and kept in frame-buffer pixels.
// Main thread only, between beginScene and endScene.
class GUIDraw
{
public:
    // The pixel program of a batch.
    enum FillMode : uint32_t {
        FILL_TEXTURE,       // texture times corner colour
        FILL_TEXTURE_GAMMA, // the same, its colour raised to the power 2.2
        FILL_CUBE_LATLONG,  // a cube texture unwrapped as a latitude-longitude panorama
        FILL_VOLUME_SLICE,  // the middle slice of a volume texture
        FILL_MODE_COUNT
    };

    static constexpr uint32_t sMaxRects = 24;
    static constexpr uint32_t sMaxScissors = 16;
    static constexpr uint32_t sMaxTexPath = 255;

    // Builds the shaders, buffers and states once; later calls do nothing.
    // False when the device refused any of them (reported by the device).
    static bool init();
    // Points to pixels, for scissors.
    static void setPixelRatio(int ratio);
    static int getPixelRatio();

    // Bracket all GUI drawing of a redraw: the GUI's states, the vertex
    // layout and a scissor over the whole view.
    static void beginScene();
    static void endScene();

    // A rectangle in points, scaled to pixels and, when intersect is true,
    // clipped by the scissor in force. Past sMaxScissors saved levels the
    // push is refused and counted, so the pops that follow stay paired.
    static void pushScissor(const cpr::Rect& rect, bool intersect);
    static void popScissor();
    // Clipping to the whole view, for drawing outside every enclosing clip.
    static void pushScissorNone();

    // The top of the blend stack: the GUI's premultiplied blending, or none.
    static void setBlend(bool enabled);

    // One batch: a null texture draws white.
    static void begin(const cpr::Texture* texture, FillMode mode);
    static void rect(const GUIRect& rect);
    static void end();
    // A nine-slice frame whose corners are the texture's quarters, one
    // texel per point; the caller has begun the batch with that texture.
    static void stretchedFrameRect(const GUIRect& rect, float textureWidth, float textureHeight, bool drawCentre);

    // A skin's size in points: its texel size.
    static float skinWidth(const TextureResource& skin);
    static float skinHeight(const TextureResource& skin);
    // A whole batch of one nine-slice frame of the skin over the rectangle,
    // centre drawn, corners at the skin's own size.
    static void skinFrame(const TextureResource& skin, const GUIRect& rect);
    // A whole batch of one quad of the skin, the rectangle's own texture
    // coordinates and colours.
    static void skinRect(const TextureResource& skin, const GUIRect& rect);

    // Skin images: sRGB, point filtered.
    static cpr::TextureDesc defaultTextureDesc();
    // The image from the skin folder, else the built-in skin; when neither
    // has it, a logged 1 x 1 white stand-in, so widgets that size
    // themselves from their skin still get a texture. An image the device
    // refused (memory) is given without its texture, read and made again at
    // a beginScene once there is room (RoomWait).
    static SmartReference<TextureResource> createTexture(const char* name, const cpr::TextureDesc& desc);
    // The path of an image of the built-in skin folder, whatever the skin
    // folder is: for images the toolkit draws that a skin does not replace.
    static std::string builtInSkinPath(const char* name);
    // Whether a skin image is absent: null, or the stand-in createTexture
    // gave for a missing file.
    static bool isSkinMissing(const TextureResource* texture);
    // Changes the skin folder (null keeps it) and, with reload, points every
    // skin image loaded from the old folder at the new one.
    static void setTexturePath(const char* folder, bool reload);
    static const char* getTexturePath();
};

} // namespace vesk
