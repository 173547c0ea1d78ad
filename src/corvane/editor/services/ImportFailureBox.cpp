#include "corvane/editor/services/ImportFailureBox.h"

#include <cstring>

#include "corvane/platform/core/FileType.h"
#include "corvane/platform/services/WindowSystem.h"

namespace vesk {

namespace {

// Per reason, the words after the file; an open that failed names the
// system's reason when there is one.
const char* const sReasons[ImportFailure::REASON_COUNT] = {
    "the import failed",
    "the file could not be opened",
    "its file type is not one that can be imported",
    "the file is not a model of its type that can be read",
    "there is not enough memory",
    "it holds nothing to draw",
};

// The description of the model type the path's extension names.
const char* formatOf(const std::string& path)
{
    const FileType::TypeList& models = FileType::MODEL_ALL;
    for (uint32_t i = 0; i < models.count; ++i) {
        const FileType::Type type = FileType::Type(models.types[i]);
        if (FileType::fileIsOfType(path.c_str(), type))
            return FileType::getDescription(type).description;
    }
    return FileType::getDescription(FileType::TYPE_UNKNOWN).description;
}

} // namespace

void ImportFailureBox::show(const std::string& path, const ImportFailure& failure)
{
    const ImportFailure::Reason reason =
        failure.reason < ImportFailure::REASON_COUNT ? failure.reason : ImportFailure::REASON_NONE;
    const bool systemReason = reason == ImportFailure::REASON_OPEN && failure.error != 0;
    const char* why = systemReason ? std::strerror(failure.error) : sReasons[reason];
    const std::string text = "The model \"" + path + "\" (" + formatOf(path) + ") could not be imported: " + why +
                             ". The scene is unchanged.";
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, text.c_str(), "Model Not Imported");
}

} // namespace vesk
