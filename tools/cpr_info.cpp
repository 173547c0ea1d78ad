// Creates the render device on a hidden window (SDL_VIDEODRIVER=offscreen
// needs no screen) and prints what it can do: its API, the capabilities and
// limits of its Context, and what it supports of each pixel format.
#include <cstdio>
#include <string>

#include "corvane/platform/core/CommandLine.h"
#include "toolsupport/OffscreenGLWindow.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"

namespace {

// Says what the device reports, on standard error.
class PrintErrors final : public cpr::ErrorCallback
{
public:
    // Each report the device makes goes to standard error with its source location; nothing is
    // recorded, so the exit status depends only on whether creation succeeded.
    void catchError(const cpr::Error& error) override
    {
        fprintf(stderr, "cpr_info: %s (%s, %s, line %i)\n", error.message, error.file, error.function, error.line);
    }
};

const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

void printContext(const cpr::Context& context)
{
    // The device is always created with API_OPENGL in main, so that name is printed without asking
    // the device.
    printf("device: %s\n", cpr::sAPINames[cpr::API_OPENGL]);
    printf("%s\n", context.summary);
    printf("geometry shaders: %s\n", yesNo(context.geometryShaders));
    printf("tessellation shaders: %s\n", yesNo(context.tessellationShaders));
    printf("compute shaders: %s\n", yesNo(context.computeShaders));
    printf("depth-only frame buffers: %s\n", yesNo(context.depthOnlyFrameBuffers));
    printf("sRGB frame buffers: %s\n", yesNo(context.sRGBFrameBuffers));
    printf("3D textures: %s\n", yesNo(context.textures3D));
    printf("render targets flipped in y: %s\n", yesNo(context.renderTargetFlipY));
    // Each limit is cast to unsigned so that it matches %u whatever integer type the Context field
    // has.
    printf("max texture size: %u\n", unsigned(context.maxTextureSize));
    printf("max color attachments: %u\n", unsigned(context.maxColorAttachments));
    printf("max anisotropy: %u\n", unsigned(context.maxAnisotropy));
    printf("max samples: %u\n", unsigned(context.maxSamples));
    printf("max vertex uniform components: %u\n", unsigned(context.maxVertexUniforms));
    printf("max geometry uniform components: %u\n", unsigned(context.maxGeometryUniforms));
    printf("max pixel uniform components: %u\n", unsigned(context.maxPixelUniforms));
    printf("packed 10-10-10-2 vertex format: %s\n", yesNo(context.vertexFormat1010102));
}

void printFormats(const cpr::Context& context)
{
    // The header uses the same column widths as each row below, so the columns line up.
    printf("%-5s %-17s %-7s %-4s %-13s %s\n", "index", "format", "texture", "sRGB", "render target", "mip generation");
    // The same index is used for context.formats and PixelFormatNames, so both need at least
    // PIXEL_FORMAT_COUNT entries.
    for (int format = 0; format < cpr::PIXEL_FORMAT_COUNT; ++format) {
        const cpr::Context::FormatSupport& support = context.formats[format];
        printf("%-5d %-17s %-7s %-4s %-13s %s\n", format, cpr::PixelFormatNames[format], yesNo(support.texture),
               yesNo(support.sRGB), yesNo(support.renderTarget), yesNo(support.mipGeneration));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const vesk::CommandLine line(argc, argv, {});
    const std::string usage = "usage: cpr_info";
    // The tool takes no options and no operands; any status other than GO_ON ends the program with
    // that status.
    if (const int status = line.answer(usage, 0); status != vesk::CommandLine::GO_ON)
        return status;
    vesk::OffscreenGLWindow window;
    // Opening the window makes its GL context current, and the render device is created on that
    // context.
    if (!window.open(64, 64)) {
        fprintf(stderr, "cpr_info: %s\n", window.getError().c_str());
        return 1;
    }
    PrintErrors sink;
    // The sink is installed before Render::create so that errors raised during creation are
    // printed; it stays alive until main returns.
    cpr::ErrorCallback::setInstance(&sink);
    cpr::RenderDesc desc{};
    desc.api = cpr::API_OPENGL;
    if (!cpr::Render::create(desc)) {
        fprintf(stderr, "cpr_info: the render device was not created\n");
        return 1;
    }
    // The context is read only after create has succeeded.
    const cpr::Context& context = *cpr::Render::getContext();
    printContext(context);
    printFormats(context);
    return 0;
}
