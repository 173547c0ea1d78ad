#include "support/CaseStart.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "corvane/editor/services/EditorCapture.h"
#include "corvane/editor/services/WebAddresses.h"
#include "corvane/gui/TextRunWatch.h"
#include "corvane/material/substance/SubstanceRenderBackend.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/resource/ShaderResource.h"
#include "corvane/platform/services/HTTP.h"
#include "corvane/platform/services/ModalScope.h"
#include "corvane/platform/services/PanelFolder.h"
#include "corvane/platform/services/ProcessExit.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/render/OculusDevice.h"
#include "corvane/scene/mesh/MeshLimits.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "cpr/src/ErrorCallback.h"
#include "support/GLTestEnvironment.h"
#include "support/TempFolder.h"

extern char** environ;

namespace corvane_test {

namespace {

// Every hook a test may install into a seam, every limit it may lower and
// every folder a panel may open in, as the product has them.
void (*const sSeamResets[])() = {
    [] { vesk::ProcessExit::setHandler(nullptr); },
    [] { vesk::WindowSystem::setMessageBoxHandler(nullptr); },
    [] { vesk::ModalScope::setInput(nullptr); },
    [] { vesk::Log::setSink(nullptr, nullptr); },
    [] { vesk::Log::setConsoleOut(nullptr); },
    [] { vesk::AppClock::setTimeSource(nullptr); },
    [] { vesk::FileReplacement::setStepCheck(nullptr, nullptr); },
    [] { vesk::FileReplacement::setCreateWatch(nullptr, nullptr); },
    [] { vesk::ShaderResource::setFailureSink(nullptr, nullptr); },
    [] { vesk::HTTP::setConnectTo(nullptr); },
    [] { vesk::HTTP::setTrustedCertificates(nullptr); },
    [] { vesk::WebAddresses::setUpdateHost(nullptr); },
    [] { vesk::TextRunWatch::setObserver(nullptr, nullptr); },
    [] { vesk::EditorCapture::setRenderer(nullptr); },
    [] { vesk::SubstanceRenderBackend::setFactory(nullptr); },
    [] { vesk::OculusDevice::setFinder(nullptr); },
    [] { vesk::SkyBoxSceneObject::setBrowsePresetsHook(nullptr); },
    [] { vesk::Scene::setAllocationProbe(nullptr); },
    [] { cpr::ErrorCallback::setInstance(nullptr); },
    [] { vesk::ImageLimits::setMaxBytes(vesk::ImageLimits::sDefaultMaxBytes); },
    [] { vesk::MeshLimits::setMaxBytes(vesk::MeshLimits::sDefaultMaxBytes); },
    [] { vesk::MemoryWriteStream::setAllocationLimit(-1); },
    [] { vesk::FilePath::setProjectDirectory(""); },
    [] { vesk::PanelFolder::forget(); },
};

// The framework's premature-exit file belongs to this process alone (the
// framework has read its name before the first case): a test program that a
// case starts must not take it over.
const char sExitFileVariable[] = "TEST_PREMATURE_EXIT_FILE=";

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, sExitFileVariable, sizeof(sExitFileVariable) - 1) != 0)
            variables.emplace_back(*variable);
    }
    return variables;
}

std::string currentFolder()
{
    char* folder = getcwd(nullptr, 0);
    const std::string path = folder ? folder : "";
    std::free(folder);
    return path;
}

std::string nameOf(const std::string& variable)
{
    return variable.substr(0, variable.find('='));
}

// Puts the environment back to the variables given, changing only those
// that differ. The GL driver's threads read the environment whenever they
// like; the C library rebuilds its table when it is cleared or a variable
// is added, and a reader on another thread can find it half made, while a
// variable set again in place is always whole to them.
void setEnvironment(const std::vector<std::string>& variables)
{
    std::vector<std::string> names;
    for (const std::string& variable : variables)
        names.push_back(nameOf(variable));
    std::vector<std::string> gone;
    for (char** variable = environ; *variable; ++variable) {
        const std::string name = nameOf(*variable);
        if (std::find(names.begin(), names.end(), name) == names.end())
            gone.push_back(name);
    }
    for (const std::string& name : gone)
        unsetenv(name.c_str());
    for (const std::string& variable : variables) {
        const std::string name = nameOf(variable);
        const std::string value = variable.substr(name.size() + 1);
        const char* now = std::getenv(name.c_str());
        if (!now || value != now)
            setenv(name.c_str(), value.c_str(), 1);
    }
}

} // namespace

CaseStart::CaseStart() : mEnvironment(currentEnvironment()), mWorkingFolder(currentFolder()) {}

CaseStart::~CaseStart() = default;

void CaseStart::begin()
{
    if (!mMaker.isCurrent())
        return;
    setEnvironment(mEnvironment);
    mUserFolder = std::make_unique<TempFolder>();
    setenv("XDG_DATA_HOME", mUserFolder->path().c_str(), 1);
    if (chdir(mWorkingFolder.c_str()) != 0)
        ADD_FAILURE() << "cannot go back to the working folder " << mWorkingFolder << ": " << std::strerror(errno);
    if (SDL_WasInit(SDL_INIT_EVENTS))
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (void (*const reset)() : sSeamResets)
        reset();
    GLTestEnvironment::startCase();
}

void CaseStart::end()
{
    if (!mMaker.isCurrent())
        return;
    setEnvironment(mEnvironment);
    mUserFolder.reset();
}

} // namespace corvane_test
