#pragma once

#include "Include.h"
#include "SourceFile.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The case files of one test program, each with the headers of the test
// tree it includes, itself or through other headers: what each of them
// sees when it compiles alone. A header is read once however many include it.
class CaseFiles
{
public:
    // Where headers are looked for and which are read: those under `tree`.
    // Every case file includes the `forced` headers first.
    CaseFiles(const std::vector<std::string>& searchDirs, std::string tree, std::vector<std::string> forced);

    // Reads the case file and its headers; false where it cannot be read.
    bool add(const std::string& path);

    // Each case file's sources: the file itself first, then its headers.
    const std::vector<std::vector<const SourceFile*>>& cases() const { return mCases; }

private:
    std::string resolve(const Include& include, const std::string& from);
    void addHeaders(const SourceFile& file, std::vector<const SourceFile*>& sources);
    void addHeader(const Include& include, const std::string& from, std::vector<const SourceFile*>& sources);
    const SourceFile* header(const std::string& path);

    std::vector<std::string> mSearchDirs;
    std::string mTree;
    std::vector<Include> mForced;
    std::vector<std::unique_ptr<SourceFile>> mCaseFiles;
    std::map<std::string, std::unique_ptr<SourceFile>> mHeaders;
    // Where each header named is found along the search directories.
    std::map<std::string, std::string> mFound;
    std::vector<std::vector<const SourceFile*>> mCases;
};
