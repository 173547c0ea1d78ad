#include "corvane/editor/services/ImportFailureBox.h"

#include "corvane/platform/core/FileType.h"
#include "corvane/platform/services/FileFailureBox.h"

namespace vesk {

namespace {

// The description of the model type the path's extension names; "model"
// for a file of no type that imports, whose reason says so.
const char* formatOf(const std::string& path)
{
    const FileType::TypeList& models = FileType::MODEL_ALL;
    for (uint32_t i = 0; i < models.count; ++i) {
        const FileType::Type type = FileType::Type(models.types[i]);
        if (FileType::fileIsOfType(path.c_str(), type))
            return FileType::getDescription(type).description;
    }
    return "model";
}

} // namespace

void ImportFailureBox::show(const std::string& path, const ImportFailure& failure)
{
    // The format stands where the other boxes name what was not done.
    const std::string format = std::string("The ") + formatOf(path);
    if (failure.inPart()) {
        const std::string what = format + " was imported in part from";
        // What the library said it left out, as the log has it.
        std::string said = failure.libraryWords;
        while (!said.empty() && said.back() == '\n')
            said.pop_back();
        const std::string after = said.empty() ? "" : " The import library said:\n" + said;
        FileFailureBox::show({"Model Imported in Part", what.c_str(), after.c_str()}, path, failure.describe());
        return;
    }
    const std::string what = format + " could not be imported from";
    FileFailureBox::show({"Model Not Imported", what.c_str(), " The scene is unchanged."}, path, failure.describe());
}

} // namespace vesk
