#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"

namespace vesk {

class GraphicsWindow;
class Scene;

// The editor's turntable: the capture of every frame of one whole turn of
// the camera, the scene or the sky (as the scene document asks) into a new
// numbered folder of the output folder, under a progress window whose
// Cancel ends it after the frame in hand. A frame that memory cannot carry
// ends it too: every frame has the same size. The sky's and the view's
// matrices are restored however it ends, and after it, once its progress
// window is gone, one box names the folder or the first frame that could
// not be written, and why, and another says when memory ran out.
class EditorTurntable
{
public:
    // A turntable never renders more frames than this.
    static constexpr int32_t sFrameLimit = 100000;
    // One capture of the view as it stands; null when it failed, and
    // memoryRanOut set when that was for lack of memory.
    using Capture = std::function<SmartReference<Image>(bool& memoryRanOut)>;

    // The frame count for a rate and a duration: 0 for a product that is
    // not a positive finite number, at most the limit.
    static int32_t frameCount(int32_t frameRate, float duration);
    // The turntable of a scene that has a document and a sky, into the
    // first free "turntableNNN" folder of the output folder from number on;
    // number is left past the folder made, or at the one that could not be.
    static void run(Scene& scene, const std::string& outputFolder, uint32_t& number, GraphicsWindow& window,
                    const Capture& capture);

private:
    // How the frames went: the first that could not be written and its
    // errno, and whether memory ran out.
    struct Outcome
    {
        std::string failed;
        int failedError = 0;
        bool memoryRanOut = false;
    };
    // The frames into the folder made for them, under the progress window,
    // which is gone when this returns.
    static Outcome renderFrames(Scene& scene, const std::string& folder, GraphicsWindow& window,
                                const Capture& capture);
};

} // namespace vesk
