/*
 * Runs the editor against an off-screen sRGB colour target the size of the window. start makes the
 * target and boots, initialises and resizes Corvane. After that, frame, update, readInput and draw
 * drive it, and pixel and readBack read the target back. Every draw and read rebinds the target
 * first.
 */
#include "toolsupport/EditorRunner.h"

#include <filesystem>
#include <system_error>

#include "corvane/editor/services/Preferences.h"
#include "corvane/gui/GUI.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/shell/GraphicsWindow.h"
#include "cpr/src/Render.h"

namespace vesk {

EditorRunner::~EditorRunner()
{
    // A runner that never started has no GUI or frame buffer to release.
    if (!mWindow)
        return;
    GUI::reset();
    cpr::Render::setFrameBuffer(nullptr);
}

bool EditorRunner::preparePreferences(const std::string& dataHome, const std::string& outputFolder)
{
    const std::string user = dataHome + "/" + Corvane::sFolderName;
    std::error_code error;
    // Errors are ignored here; a folder that could not be made shows up as toFile failing.
    std::filesystem::create_directories(user, error);
    std::filesystem::create_directories(outputFolder, error);
    Preferences preferences;
    preferences.updateCheck = false;
    preferences.outputDirectory = outputFolder;
    return preferences.toFile((user + "/prefs.txt").c_str());
}

bool EditorRunner::start(GraphicsWindow& window, const std::vector<std::string>& arguments)
{
    mWidth = window.getWidth();
    mHeight = window.getHeight();
    cpr::TextureDesc desc;
    // The size is stored as 16 bits, so windows wider than 65535 would truncate.
    desc.width = static_cast<uint16_t>(mWidth);
    desc.height = static_cast<uint16_t>(mHeight);
    desc.sRGB = true;
    desc.renderTarget = true;
    if (!mColor.create(desc, static_cast<const void*>(nullptr)) || !mTarget.create(&mColor, nullptr))
        return false;
    // Set only once the target exists, which is what the destructor checks.
    mWindow = &window;
    std::vector<std::string> words = {"corvane"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    mCorvane.boot(static_cast<int>(argv.size()), argv.data());
    mCorvane.init(window);
    // The shell's first draw finds the display's size new.
    mCorvane.resize(window);
    return true;
}

void EditorRunner::frame(Input& input)
{
    // The order follows the shell: input is finalised before update and prepared for the next
    // events before drawing.
    input.finalize();
    update(input);
    input.prepare();
    draw();
}

void EditorRunner::update(const Input& input)
{
    mCorvane.update(*mWindow, input);
}

void EditorRunner::readInput(const Input& input)
{
    mCorvane.readInput(*mWindow, input);
}

void EditorRunner::draw()
{
    cpr::Render::setFrameBuffer(&mTarget);
    mCorvane.draw(*mWindow);
}

std::array<uint8_t, 4> EditorRunner::pixel(int x, int y) const
{
    std::array<uint8_t, 4> bytes = {};
    // Binds the runner's target first, so the read comes from it even if something else was bound
    // since the draw.
    cpr::Render::setFrameBuffer(&mTarget);
    cpr::Render::copyFrameBufferToMemory(bytes.data(), {x, y, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    return bytes;
}

SmartReference<Image> EditorRunner::readBack() const
{
    const SmartReference<Image> picture =
        Image::create(ImageDesc(uint32_t(mWidth), uint32_t(mHeight), cpr::PIXEL_FORMAT_BGRA8));
    // A null image is returned as it is, with no read.
    if (!picture)
        return picture;
    cpr::Render::setFrameBuffer(&mTarget);
    cpr::Render::copyFrameBufferToMemory(picture->getPlane(0, 0)->data, {0, 0, mWidth, mHeight},
                                         cpr::FRAME_BUFFER_COLOR0);
    return picture;
}

} // namespace vesk
