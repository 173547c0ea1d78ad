#pragma once

#include "Declaration.h"
#include "SourceFile.h"
#include "Use.h"

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Names, as faults, each place where a case file would mean something else
// in a batch than alone. Any two of the files may share a batch, in either
// order, wherever its boundaries fall. In a batch each file sees what every
// file before it declares at namespace scope, itself or through its
// headers: so a name one file declares clashes where another file declares
// it too in the same namespace, or uses it where lookup could find that
// declaration, without seeing it alone (the other does not include the
// header it comes from, nor declares the same). Lookup is taken as the
// compiler's, widened where this cannot tell:
// - a local, a parameter or a member of the class around the code (its
//   fixture's, for a test) is found first (UseReader);
// - a name qualified by a namespace is found in that namespace alone;
// - an unqualified name is found in the namespaces its code stands in and
//   around them, and, called with other than literals, as a function in
//   any namespace (that of an argument's type); an operator in any
//   expression;
// - a using-declaration of a namespace's name is not reached from inside
//   that namespace: the name itself is found first;
// - a use without template arguments reaches every specialisation, one
//   with arguments only the specialisation for those;
// - a macro reaches every word.
// A header both files include reads alike in each.
class NameClashes
{
public:
    // Each case file's sources: the file itself first, then its headers.
    explicit NameClashes(const std::vector<std::vector<const SourceFile*>>& cases);

    void report() const;

private:
    // A declaration and the file it stands in.
    struct Seen
    {
        const SourceFile* source;
        const Declaration* declaration;
    };

    // Where a case file declares a name (the declaration), uses it, or only
    // writes it (where a macro would still rewrite it).
    struct Touch
    {
        const SourceFile* source;
        const Declaration* declaration;
        Use use;
        bool written;
    };

    struct Case
    {
        std::vector<const SourceFile*> sources;
        std::unordered_set<const SourceFile*> sourceSet;
    };

    std::vector<int> touchers(const std::string& name, const std::vector<Seen>& seen) const;
    bool sees(int file, const Seen& declared, const std::vector<Seen>& seen) const;
    std::vector<Touch> touches(int file, const std::string& name) const;
    bool reaches(const Declaration& declaration, const Touch& touch) const;
    bool isMember(int file, const std::string& className, const std::string& name, int depth) const;
    void reportFirst(int file, const std::string& name, const std::vector<Seen>& seen) const;
    void reportClash(int declaring, const Seen& declared, int touching, const Touch& touch) const;
    std::string includedBy(const SourceFile* source, int file) const;

    std::vector<Case> mCases;
    // The case files that include each source, in order.
    std::unordered_map<const SourceFile*, std::vector<int>> mIncluders;
    // Every declaration of each name, once however many files see it.
    std::map<std::string, std::vector<Seen>> mDeclared;
    // The sources that write each name.
    std::unordered_map<std::string, std::vector<const SourceFile*>> mWrittenBy;
    // The names any file gives a namespace: a name qualified by one may be
    // in any namespace.
    std::unordered_set<std::string> mNamespaceAliases;
};
