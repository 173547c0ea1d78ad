#include "CaseFiles.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The path from the root, without `.` and `..`; as given where the working
// folder is gone.
std::string wholePath(const fs::path& path)
{
    std::error_code error;
    const fs::path whole = fs::absolute(path, error);
    return (error ? path : whole).lexically_normal().string();
}

bool isFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

CaseFiles::CaseFiles(const std::vector<std::string>& searchDirs, std::string tree, std::vector<std::string> forced)
    : mTree(tree.empty() ? tree : wholePath(tree))
{
    // A directory named again is searched at its first place only.
    for (const std::string& dir : searchDirs)
        if (std::find(mSearchDirs.begin(), mSearchDirs.end(), dir) == mSearchDirs.end())
            mSearchDirs.push_back(dir);
    if (!mTree.empty() && mTree.back() != '/')
        mTree += '/';
    // As the compiler takes a forced header: looked for along the search
    // directories, not beside the case file.
    for (const std::string& header : forced)
        mForced.push_back({header, true, 1});
}

bool CaseFiles::add(const std::string& path)
{
    auto file = std::make_unique<SourceFile>();
    if (!file->read(path, true))
        return false;
    std::vector<const SourceFile*> sources = {file.get()};
    for (const Include& include : mForced)
        addHeader(include, path, sources);
    addHeaders(*file, sources);
    mCaseFiles.push_back(std::move(file));
    mCases.push_back(std::move(sources));
    return true;
}

// The file the compiler takes for the include: a quoted one is looked for
// beside the including file first. Empty where none is found.
std::string CaseFiles::resolve(const Include& include, const std::string& from)
{
    if (!include.angled) {
        const std::string beside = wholePath(fs::path(from).parent_path() / include.path);
        if (isFile(beside))
            return beside;
    }
    const auto known = mFound.find(include.path);
    if (known != mFound.end())
        return known->second;
    std::string& found = mFound[include.path];
    for (const std::string& dir : mSearchDirs) {
        const std::string candidate = wholePath(fs::path(dir) / include.path);
        if (isFile(candidate))
            return found = candidate;
    }
    return found;
}

void CaseFiles::addHeaders(const SourceFile& file, std::vector<const SourceFile*>& sources)
{
    for (const Include& include : file.includes())
        addHeader(include, file.path(), sources);
}

// Only the test tree's headers are read: they are written beside the case
// files, their helpers named as freely. The product's and the system's are
// left unread, which keeps the check to a moment.
void CaseFiles::addHeader(const Include& include, const std::string& from, std::vector<const SourceFile*>& sources)
{
    const std::string path = resolve(include, from);
    if (mTree.empty() || path.compare(0, mTree.size(), mTree) != 0)
        return;
    const SourceFile* found = header(path);
    if (std::find(sources.begin(), sources.end(), found) != sources.end())
        return;
    sources.push_back(found);
    addHeaders(*found, sources);
}

const SourceFile* CaseFiles::header(const std::string& path)
{
    std::unique_ptr<SourceFile>& header = mHeaders[path];
    if (!header) {
        header = std::make_unique<SourceFile>();
        header->read(path, false);
    }
    return header.get();
}
