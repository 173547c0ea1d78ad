#include "corvane/editor/services/ImportFailureBox.h"

#include "corvane/platform/core/FileType.h"
#include "corvane/platform/services/FileFailureBox.h"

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
    const std::string why = systemReason ? FileFailureBox::openReason(failure.error) : sReasons[reason];
    // The format stands where the other boxes name what was not done.
    const std::string what = std::string("The ") + formatOf(path) + " could not be imported from";
    FileFailureBox::show({"Model Not Imported", what.c_str(), " The scene is unchanged."}, path, why);
}

} // namespace vesk
