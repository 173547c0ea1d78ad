/*
 * Builds zenity's argument vector for one file selection, runs it through ModalScope with
 * ZenityLocale's environment, and turns the exit status and standard output into chosen paths. The
 * constructor and setters only gather arguments and the folder and name. run works on a copy,
 * adding "--filename=" only when a folder or name is set, so a panel can be run again unchanged.
 */
#include "corvane/platform/services/FilePanel.h"

#include <cstring>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/services/ModalScope.h"
#include "corvane/platform/services/ZenityLocale.h"

namespace vesk {

namespace {

// zenity's answers: 0 confirms, 1 is the user's cancel.
constexpr int PANEL_CONFIRMED = 0;
constexpr int PANEL_CANCELLED = 1;

} // namespace

FilePanel::FilePanel(const char* title)
    : mArguments{"zenity", "--file-selection", std::string("--title=") + title}
{
}

void FilePanel::addOption(const std::string& option)
{
    mArguments.push_back(option);
}

void FilePanel::setTypes(const FileType::TypeList& types)
{
    if (types.count == 0)
        return;
    // The list stores plain numbers; each is cast to a FileType::Type for the description table.
    const auto typeAt = [&types](uint32_t i) { return static_cast<FileType::Type>(types.types[i]); };
    std::string filter = "--file-filter=";
    // A single type names the filter after its description, and several share one label. The " |"
    // that follows separates zenity's label from the patterns.
    filter += types.count == 1 ? FileType::getDescription(typeAt(0)).description : "Supported Files";
    filter += " |";
    for (uint32_t i = 0; i < types.count; ++i) {
        const FileType::Desc& desc = FileType::getDescription(typeAt(i));
        // Each type adds its first extension and, when present, its second, so two types with two
        // extensions each give four patterns.
        filter += " " + extensionPattern(desc.ext1);
        if (desc.ext2[0])
            filter += " " + extensionPattern(desc.ext2);
    }
    mArguments.push_back(filter);
}

void FilePanel::setSuggestedName(const char* name)
{
    mName = plainName(name);
}

void FilePanel::setStartFolder(const std::string& folder)
{
    // A trailing slash makes zenity open the folder instead of selecting it.
    mFolder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool FilePanel::run(std::vector<std::string>& chosen) const
{
    ChildProcessDesc desc;
    desc.arguments = mArguments;
    if (!mFolder.empty() || !mName.empty())
        desc.arguments.push_back("--filename=" + mFolder + mName);
    desc.environment = ZenityLocale::environment();
    ChildProcessEnd end;
    std::string output, said;
    if (!ModalScope::runProgram(desc, end, output, said))
        return false;
    // Only status 0 goes on. The user's cancel (1) returns quietly, and any other end is logged
    // with whatever zenity wrote to standard error.
    if (!end.exitedWith(PANEL_CONFIRMED)) {
        if (!end.exitedWith(PANEL_CANCELLED))
            Log::error("the file panel %s%s%s", end.describe().c_str(), said.empty() ? "" : ": ", said.c_str());
        return false;
    }
    // One path a line; only absolute paths are files the user chose.
    std::vector<std::string> paths;
    // Splits on newlines. A trailing newline ends the loop because start then equals the size, so
    // "/a\n/b\n" gives "/a" and "/b", and output[start] is always in range.
    for (size_t start = 0; start < output.size();) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        if (output[start] == '/')
            paths.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    // With no absolute path, the call counts as not confirmed and chosen is left as it was.
    if (paths.empty())
        return false;
    chosen.insert(chosen.end(), paths.begin(), paths.end());
    return true;
}

std::string FilePanel::extensionPattern(const char* extension)
{
    // Extensions in the table are lower-case ASCII; anything else is matched
    // literally, never as a wildcard.
    std::string pattern = "*.";
    // Each letter becomes a bracket of both cases and each digit stays as it is. Any other byte
    // goes alone in brackets, so '*' or '?' in an extension matches only itself.
    for (const char* c = extension; *c; ++c) {
        if (*c >= 'a' && *c <= 'z')
            pattern += {'[', *c, static_cast<char>(*c - 'a' + 'A'), ']'};
        else if (*c >= '0' && *c <= '9')
            pattern += *c;
        else
            pattern += {'[', *c, ']'};
    }
    return pattern;
}

std::string FilePanel::plainName(const char* name)
{
    if (!name)
        return "";
    const char* slash = std::strrchr(name, '/');
    const char* plain = slash ? slash + 1 : name;
    // Strips after the last slash, then leading dots and dashes, so "dir/..-x.png" gives "x.png"
    // and "..." gives "".
    while (*plain == '.' || *plain == '-')
        ++plain;
    return plain;
}

} // namespace vesk
