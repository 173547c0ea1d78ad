#pragma once

#include "ClassNames.h"
#include "Declaration.h"
#include "Include.h"
#include "Token.h"
#include "Use.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One file the batches' check reads, a case file or a header of the test
// tree that one includes: the names it declares at namespace scope, the
// names its code uses anywhere, and the headers it includes.
class SourceFile
{
public:
    // Reads the file; false, the fault named, where it cannot be read. A
    // macro a case file leaves defined is a fault; a header's are names it
    // gives its includers.
    bool read(const std::string& path, bool caseFile);

    const std::string& path() const { return mPath; }
    const std::vector<Declaration>& declarations() const { return mDeclarations; }
    const std::vector<Include>& includes() const { return mIncludes; }

    // What the file declares by the name; null where it declares nothing.
    const std::vector<const Declaration*>* declared(const std::string& name) const;

    // The names the code uses, each once for each way it is used, at its
    // first line.
    const std::map<std::string, std::vector<Use>>& uses() const { return mUses; }

    // Every word of its code and directives, as the preprocessor sees it,
    // with its first line.
    const std::map<std::string, int>& words() const { return mWords; }

    // The names of the classes it defines, by class name.
    const std::map<std::string, ClassNames>& classes() const { return mClasses; }

    // The names it gives namespaces (`namespace fs = std::filesystem;`),
    // in a function or outside.
    const std::set<std::string>& namespaceAliases() const { return mNamespaceAliases; }

private:

    std::string mPath;
    std::vector<Declaration> mDeclarations;
    std::vector<Include> mIncludes;
    std::map<std::string, std::vector<const Declaration*>> mDeclared;
    std::map<std::string, std::vector<Use>> mUses;
    std::map<std::string, int> mWords;
    std::set<std::string> mNamespaceAliases;
    std::map<std::string, ClassNames> mClasses;
};
