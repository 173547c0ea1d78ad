#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "corvane/editor/app/Corvane.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Texture.h"

namespace vesk {

class Editor;
class GraphicsWindow;
class Input;

// The editor run off screen as the window shell runs it, for tests,
// benchmarks and tools: Corvane's boot (the program name, then the
// arguments), init and first resize on a window whose render device already
// exists, then frames of update and draw. Frames are drawn into an sRGB
// colour target of the window's size (blending in linear light, the picture
// stored encoded as the display shows it), which can be read back. The
// editor and its GL objects go with the runner, while the device is there.
class EditorRunner
{
public:
    EditorRunner() = default;
    ~EditorRunner();
    EditorRunner(const EditorRunner&) = delete;
    EditorRunner& operator=(const EditorRunner&) = delete;

    // The preferences of a per-user folder prepared for running unattended
    // under the data home (what XDG_DATA_HOME names): no update check, and
    // captures into the output folder. False when they cannot be written.
    static bool preparePreferences(const std::string& dataHome, const std::string& outputFolder);

    // False when the colour target cannot be made; the editor is not booted then.
    bool start(GraphicsWindow& window, const std::vector<std::string>& arguments = {});
    // The input finalised, the editor's update, the input prepared, the draw.
    void frame(Input& input);
    // The editor's update on finalised input, as the shell's frame step.
    void update(const Input& input);
    // The editor's reading of a finalised record, as the shell's input pass.
    void readInput(const Input& input);
    void draw();

    // The B, G, R, A bytes of the last drawn frame at a window point (y up).
    std::array<uint8_t, 4> pixel(int x, int y) const;
    // The last drawn frame, bottom row first, 8-bit BGRA; null when no
    // image of its size can be made.
    SmartReference<Image> readBack() const;

    Corvane& corvane() { return mCorvane; }
    Editor& editor() { return *mCorvane.getEditor(); }

private:
    GraphicsWindow* mWindow = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    cpr::Texture mColor;
    cpr::FrameBuffer mTarget;
    Corvane mCorvane;
};

} // namespace vesk
