// Imports a model of any type the editor imports ("mesh", OBJ, FBX,
// COLLADA, DXF, 3DS) into a new scene and saves it, its main camera framing
// the model as the editor frames a model imported into an empty scene, so
// that the scene shows what render shows of the model file:
// meshimport IN OUT.cvscene [--tangents N] (tangent method 0 to 3, default
// 0). Mesh objects need the render device for their buffers, so it runs on
// a hidden OpenGL window. Exits 1 on failure (a file that does not read,
// memory that runs out, a model that holds nothing to draw); the reader's
// log line is on standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "corvane/editor/services/SceneFile.h"
#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "corvane/scene/objects/Scene.h"
#include "toolsupport/DataFolder.h"
#include "toolsupport/ToolDevice.h"
#include "toolsupport/ToolScene.h"

namespace {

// The tangent methods an import makes its frames by, as the editor's
// preference offers them.
constexpr int sFirstMethod = vesk::TangentGenerator::TANGENT_METHOD_BUILTIN;
constexpr int sLastMethod = vesk::TangentGenerator::TANGENT_METHOD_3DSMAX;

std::string usage(const vesk::CommandLine& line)
{
    return vesk::StringFormat::text("usage: %s IN OUT.cvscene [--tangents N]  (N from %d to %d)",
                                    line.getProgram().c_str(), sFirstMethod, sLastMethod);
}

// 0, or the error number of what failed.
int save(const vesk::Scene& scene, const std::string& path)
{
    vesk::FileReplacement file;
    if (file.open(path.c_str())) {
        vesk::Serializer out(file.getStream());
        if (file.commit(scene.write(out)))
            return 0;
    }
    return file.getError() != 0 ? file.getError() : EIO;
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv, {{"--tangents", vesk::CommandLine::OPTION_WHOLE, sFirstMethod, sLastMethod}});
    if (const int status = line.answer(usage(line), 2); status != vesk::CommandLine::GO_ON)
        return status;
    const int method = int(line.number("--tangents"));
    const std::string& in = line.getOperands()[0];
    const std::string& out = line.getOperands()[1];
    if (!vesk::moveToDataFolder("meshimport") || !vesk::openToolDevice("meshimport"))
        return 1;
    vesk::SmartReference<vesk::Scene> scene = vesk::newToolScene();
    if (!scene || !vesk::SceneFile::importModel(*scene, in.c_str(), method, scene->mMainCamera))
        return 1;
    if (const int error = save(*scene, out)) {
        std::printf("cannot save scene file %s: %s\n", out.c_str(), std::strerror(error));
        return 1;
    }
    return 0;
}
