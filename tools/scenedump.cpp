// Prints what a scene file holds, for bug reports and fuzz triage: one line
// per object indented by its depth (type, name, id, flags, hidden; for a
// mesh object its vertex, triangle and wireframe index counts and its
// material, for a camera its field of view, for a light its type), the materials, and the document's settings as "label value" lines.
// Reading a scene builds its materials on a hidden OpenGL window from
// "data": the working folder's when it holds one, else the build folder's.
// Exits 1, printing what the reader logged, when the file cannot be read,
// memory that runs out as it is read among the reasons ("out of memory").
// A file read in part exits 1 too, its dump (what was left out stands at
// its defaults) after the parts left out, named as the program's box names
// them.
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/Serializer.h"
#include "toolsupport/DataFolder.h"
#include "toolsupport/ToolDevice.h"
#include "toolsupport/ToolScene.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"

namespace {

// While it exists, log lines are kept instead of mixing with the dump.
class LogCapture
{
public:
    LogCapture() : mStdout(dup(STDOUT_FILENO))
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
        vesk::Log::setSink(record, &mLines);
    }
    ~LogCapture()
    {
        vesk::Log::setSink(nullptr, nullptr);
        std::fflush(stdout);
        dup2(mStdout, STDOUT_FILENO);
        close(mStdout);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> mLines;

private:
    static void record(const char* line, void* lines)
    {
        static_cast<std::vector<std::string>*>(lines)->push_back(line);
    }

    int mStdout;
};

std::string tagText(uint32_t tag)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(tag >> shift);
        text += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return text;
}

// What a mesh object holds, after its object line: " no mesh", or the
// counts and the material's key ("none" when it has no material).
std::string meshText(const vesk::SceneObject& object)
{
    const auto& meshObject = static_cast<const vesk::MeshSceneObject&>(object);
    const vesk::Mesh* mesh = meshObject.mMesh.get();
    if (!mesh)
        return " no mesh";
    const char* material = vesk::Resource::findKey(meshObject.getMaterial().get());
    char text[160];
    std::snprintf(text, sizeof(text), " mesh %u vertices %u triangles %u wireframe material %s%s%s",
                  mesh->mVertexCount, mesh->mIndexCount / 3, mesh->mWireframeIndexCount, material ? "\"" : "",
                  material ? material : "none", material ? "\"" : "");
    return text;
}

std::string cameraText(const vesk::SceneObject& object)
{
    char text[48];
    std::snprintf(text, sizeof(text), " fov %g",
                  double(static_cast<const vesk::CameraSceneObject&>(object).mView.mFieldOfView));
    return text;
}

// Indexed by the light's type, which reading keeps within the table.
const char* const sLightTypes[] = {"directional", "spot", "point"};

std::string lightText(const vesk::SceneObject& object)
{
    return std::string(" light ") + sLightTypes[static_cast<const vesk::LightSceneObject&>(object).mLight->mType];
}

// Where the sky comes from (its path, "inline" for one stored in the
// scene, "none"), and how many sky lights it holds.
std::string skyText(const vesk::SceneObject& object)
{
    const auto& sky = static_cast<const vesk::SkyBoxSceneObject&>(object);
    const char* key = sky.mSkyBox ? vesk::Resource::findKey(sky.mSkyBox.get()) : nullptr;
    unsigned lights = 0;
    for (const vesk::LightSceneObject* light = sky.iterateLightChildren(nullptr); light;
         light = sky.iterateLightChildren(light))
        ++lights;
    const std::string source = key ? "\"" + std::string(key) + "\"" : sky.mSkyBox ? "inline" : "none";
    return " sky " + source + " sky lights " + std::to_string(lights);
}

struct KindText
{
    uint32_t type;
    std::string (*text)(const vesk::SceneObject&);
};

const KindText sKindTexts[] = {
    {vesk::MeshSceneObject::sType, meshText},
    {vesk::CameraSceneObject::sType, cameraText},
    {vesk::LightSceneObject::sType, lightText},
    {vesk::SkyBoxSceneObject::sType, skyText},
};

// What the object's kind adds to its line; nothing for most kinds.
std::string kindText(const vesk::SceneObject& object)
{
    for (const KindText& kind : sKindTexts) {
        if (kind.type == object.getType())
            return kind.text(object);
    }
    return "";
}

void printTree(const vesk::Scene& scene)
{
    scene.forAllObjects([](vesk::SceneObject* object) {
        for (const vesk::SceneObject* up = object->mParent; up; up = up->mParent)
            std::printf("  ");
        std::printf("%s \"%s\" id %" PRIu64 " flags 0x%x%s%s\n", tagText(object->getType()).c_str(),
                    object->mName.c_str(), object->mUID, object->mFlags, object->mHidden ? " hidden" : "",
                    kindText(*object).c_str());
    });
}

void printMaterials()
{
    vesk::SmartReference<vesk::SmartReferenceObject> cursor;
    const char* key = nullptr;
    while (vesk::Resource* resource = vesk::Resource::iterate(cursor, &key)) {
        if (resource->getType() == vesk::fourCC("MATL"))
            std::printf("material \"%s\"\n", key);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const vesk::CommandLine line(argc, argv, {});
    const std::string usage = "usage: " + line.getProgram() + " FILE.cvscene";
    if (const int status = line.answer(usage, 1); status != vesk::CommandLine::GO_ON)
        return status;
    const std::string& path = line.getOperands()[0];
    // Read as the application reads it, so that the reader's lines name the file.
    vesk::FileStream file(path.c_str());
    if (!file.valid()) {
        std::printf("cannot open scene file '%s'\n", path.c_str());
        return 1;
    }
    if (!vesk::moveToDataFolder("scenedump") || !vesk::openToolDevice("scenedump"))
        return 1;
    vesk::SmartReference<vesk::Scene> scene;
    bool read = false;
    std::vector<std::string> lines;
    {
        LogCapture capture;
        scene = vesk::newToolScene();
        if (scene) {
            capture.mLines.clear();
            vesk::Serializer in(file);
            read = scene->read(in);
        }
        lines = capture.mLines;
    }
    if (!read) {
        for (const std::string& line : lines)
            std::printf("%s\n", line.c_str());
        return 1;
    }
    const vesk::PartsLeftOut& leftOut = scene->getPartsLeftOut();
    if (!leftOut.empty())
        std::printf("scene file '%s' read in part: %s\n", path.c_str(), leftOut.describe().c_str());
    printTree(*scene);
    printMaterials();
    std::printf("%s", scene->mDocument->settingsText().c_str());
    return leftOut.empty() ? 0 : 1;
}
