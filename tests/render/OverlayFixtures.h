#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"
#include "render/RenderFixture.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

namespace corvane_test {

// The fixture of the overlay tests, which draw as the viewport does: a
// frame of the scene, then the overlay into the backing's scene colour
// against its depth. The frame is cleared to black. The scene has a
// document root, so that cameras can be added under it and the capture size
// is the document's.
class OverlayGL : public RenderGL
{
protected:
    void SetUp() override;

    // The texture stands for the file under key, and the renderer is made
    // again so that it takes it. The fixture empties the cache after each
    // test.
    void useTexture(const char* key, const vesk::SmartReference<vesk::TextureResource>& texture);
    // Empties the texture cache and makes the renderer again, so that it
    // reads every image from the working folder's "data".
    void forgetTextures();
};

// The working folder, while the object lives: one whose "data" holds
// everything but the GUI's images.
class FolderWithoutGUIImages
{
public:
    FolderWithoutGUIImages();

private:
    TempFolder mFolder;
    bool mLinked;
    WorkingFolder mWorking;
};

// A BGRA8 texture of width x height texels, clamped at its edges, each B,
// G, R, A as the function gives it for column x and row y (row 0 at the
// bottom).
vesk::SmartReference<vesk::TextureResource> paintedTexture(
    int width, int height, const std::function<std::array<uint8_t, 4>(int x, int y)>& texel);

// The smallest rectangle holding every pixel that passes, as {left, bottom,
// right, top} inclusive; sNone when none does.
using Bounds = std::array<int, 4>;
constexpr Bounds sNone = {0, 0, -1, -1};
Bounds boundsOf(const Picture& picture, const std::function<bool(const float* rgba)>& passes);

} // namespace corvane_test
