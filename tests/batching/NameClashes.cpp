#include "NameClashes.h"

#include "Faults.h"

#include <set>

namespace {

// Whether the namespaces `inner` ("vesk::detail::") are `outer` ("vesk::")
// or lie inside it; everything lies inside the file scope ("").
bool within(const std::string& inner, const std::string& outer)
{
    return inner.compare(0, outer.size(), outer) == 0;
}

// The innermost namespace's name ("detail" for "vesk::detail::").
std::string innermost(const std::string& scope)
{
    const std::string named = scope.substr(0, scope.size() < 2 ? 0 : scope.size() - 2);
    const std::size_t last = named.rfind("::");
    return last == std::string::npos ? named : named.substr(last + 2);
}

// Whether what is used or declared with these template arguments can be
// what is declared with those: a name reaches all its specialisations, a
// specialisation whose arguments are not known reaches all of the name's.
bool argumentsMeet(const std::string& declared, const std::string& touched)
{
    return declared.empty() || touched.empty() || declared == "<>" || touched == "<>" || declared == touched;
}

// How deep a class's bases are followed: far beyond any test fixture's,
// and short of a loop of bases of one name in two namespaces.
const int sBaseDepth = 16;

// Whether the declaration defines what it declares: a function with a
// body, a class with its members.
bool defines(const Declaration& declaration)
{
    return declaration.kind == "a class" || (declaration.kind == "a function" && declaration.target.empty());
}

// Whether two declarations declare the same: two using-declarations of one
// name, wherever they stand; a function or class other files may use,
// with the same parameters, where no more than one defines it (two
// definitions are two things); an alias or a declaration of what is
// defined outside the files, spelt alike.
bool same(const Declaration& first, const Declaration& second)
{
    if (first.kind == "a using-declaration" || second.kind == "a using-declaration")
        return first.kind == second.kind && first.target == second.target;
    if (!first.signature.empty() || !second.signature.empty())
        return first.scoped == second.scoped && first.signature == second.signature &&
               !(defines(first) && defines(second));
    return !first.target.empty() && first.scoped == second.scoped && first.target == second.target;
}

// A use from the file scope, without arguments or qualifier, at the line.
Use bareUse(int line, bool call)
{
    return {std::string(), std::string(), std::string(), call, false, std::string(), line};
}

// Operators are called by expressions, not by their names.
bool isOperator(const std::string& name)
{
    return name.compare(0, 8, "operator") == 0 && name.compare(0, 10, "operator\"\"") != 0;
}

} // namespace

NameClashes::NameClashes(const std::vector<std::vector<const SourceFile*>>& cases)
{
    std::unordered_set<const SourceFile*> indexed;
    for (std::size_t file = 0; file < cases.size(); ++file) {
        mCases.push_back({cases[file], {cases[file].begin(), cases[file].end()}});
        for (const SourceFile* source : cases[file]) {
            mIncluders[source].push_back(static_cast<int>(file));
            if (!indexed.insert(source).second)
                continue;
            for (const Declaration& declaration : source->declarations())
                mDeclared[declaration.name].push_back({source, &declaration});
            for (const auto& [word, line] : source->words())
                mWrittenBy[word].push_back(source);
            mNamespaceAliases.insert(source->namespaceAliases().begin(), source->namespaceAliases().end());
        }
    }
}

void NameClashes::report() const
{
    for (const auto& [name, seen] : mDeclared)
        for (const int file : touchers(name, seen))
            reportFirst(file, name, seen);
}

// The case files that use or declare the name, themselves or in a header;
// every one for an operator.
std::vector<int> NameClashes::touchers(const std::string& name, const std::vector<Seen>& seen) const
{
    std::set<int> files;
    const auto addIncluders = [&](const SourceFile* source) {
        const std::vector<int>& includers = mIncluders.at(source);
        files.insert(includers.begin(), includers.end());
    };
    for (const Seen& declared : seen)
        addIncluders(declared.source);
    const auto writers = mWrittenBy.find(name);
    if (writers != mWrittenBy.end())
        for (const SourceFile* source : writers->second)
            addIncluders(source);
    for (int file = 0; isOperator(name) && file < static_cast<int>(mCases.size()); ++file)
        files.insert(file);
    return {files.begin(), files.end()};
}

// Whether the case file sees the declaration alone: it stands in the file
// or a header it includes, or the file sees another declaration of the
// same.
bool NameClashes::sees(int file, const Seen& declared, const std::vector<Seen>& seen) const
{
    const std::unordered_set<const SourceFile*>& sources = mCases[file].sourceSet;
    if (sources.count(declared.source))
        return true;
    for (const Seen& other : seen)
        if (sources.count(other.source) && same(*declared.declaration, *other.declaration))
            return true;
    return false;
}

// Where the case file declares the name, then where it uses it, then
// where it writes it; the file itself before its headers. An operator is
// used by any expression.
std::vector<NameClashes::Touch> NameClashes::touches(int file, const std::string& name) const
{
    std::vector<Touch> found;
    const std::vector<const SourceFile*>& sources = mCases[file].sources;
    for (const SourceFile* source : sources)
        if (const std::vector<const Declaration*>* declared = source->declared(name))
            for (const Declaration* declaration : *declared) {
                const Use declaring = {declaration->arguments, std::string(), declaration->scope, false, false,
                                       std::string(), declaration->line};
                found.push_back({source, declaration, declaring, false});
            }
    for (const SourceFile* source : sources) {
        const auto uses = source->uses().find(name);
        if (uses != source->uses().end())
            for (const Use& use : uses->second)
                if (use.memberOf.empty() || !isMember(file, use.memberOf, name, 0))
                    found.push_back({source, nullptr, use, false});
    }
    if (isOperator(name))
        found.push_back({sources.front(), nullptr, bareUse(1, true), false});
    for (const SourceFile* source : sources) {
        const auto written = source->words().find(name);
        if (written != source->words().end())
            found.push_back({source, nullptr, bareUse(written->second, false), true});
    }
    return found;
}

// Whether the class, as the case file sees it, has a member of the name,
// itself or through its bases. A class the file sees defined more than
// once (in several namespaces) is not told apart.
bool NameClashes::isMember(int file, const std::string& className, const std::string& name, int depth) const
{
    const ClassNames* found = nullptr;
    for (const SourceFile* source : mCases[file].sources) {
        const auto defined = source->classes().find(className);
        if (defined == source->classes().end())
            continue;
        if (found)
            return false;
        found = &defined->second;
    }
    if (!found || depth > sBaseDepth)
        return false;
    if (found->members.count(name))
        return true;
    for (const std::string& base : found->bases)
        if (isMember(file, base, name, depth + 1))
            return true;
    return false;
}

// Whether the touch could find the declaration in a batch (see the class).
bool NameClashes::reaches(const Declaration& declaration, const Touch& touch) const
{
    const Use& use = touch.use;
    if (!argumentsMeet(declaration.arguments, use.arguments))
        return false;
    if (declaration.kind == "a macro")
        return true;
    if (touch.written)
        return false;
    // A declaration elsewhere changes another only through its uses.
    if (touch.declaration)
        return touch.declaration->scope == declaration.scope;
    if (use.qualifier == "::")
        return declaration.scope.empty();
    if (!use.qualifier.empty())
        return use.qualifier == innermost(declaration.scope) || mNamespaceAliases.count(use.qualifier);
    const std::string named = declaration.from + "::";
    if (declaration.kind == "a using-declaration" && !declaration.from.empty() && within(use.scope, named) &&
        !(within(declaration.scope, named) && within(use.scope, declaration.scope)))
        return false;
    if (!use.shadowed && within(use.scope, declaration.scope))
        return true;
    return use.call && (declaration.kind == "a function" || declaration.kind == "a using-declaration");
}

// Names the first file, in order, whose declaration of the name reaches
// the given file's code in a batch though the file does not see it alone.
void NameClashes::reportFirst(int file, const std::string& name, const std::vector<Seen>& seen) const
{
    const Seen* firstDeclared = nullptr;
    const Touch* firstTouch = nullptr;
    int first = static_cast<int>(mCases.size());
    std::vector<Touch> found;
    for (const Seen& declared : seen) {
        if (declared.declaration->kind == "a class declaration" || sees(file, declared, seen))
            continue;
        if (found.empty())
            found = touches(file, name);
        for (const int declaring : mIncluders.at(declared.source)) {
            if (declaring == file || declaring >= first)
                continue;
            for (const Touch& touch : found) {
                // A header both include reads alike in each.
                if (touch.source != mCases[file].sources.front() && mCases[declaring].sourceSet.count(touch.source))
                    continue;
                if (!reaches(*declared.declaration, touch))
                    continue;
                // Two declarations that clash either way are named once,
                // at the later file.
                if (touch.declaration && declaring > file && !sees(declaring, {touch.source, touch.declaration}, seen))
                    break;
                first = declaring;
                firstDeclared = &declared;
                firstTouch = &touch;
                break;
            }
        }
    }
    if (firstTouch)
        reportClash(first, *firstDeclared, file, *firstTouch);
}

void NameClashes::reportClash(int declaring, const Seen& declared, int touching, const Touch& touch) const
{
    const Declaration& declaration = *declared.declaration;
    const std::string where = declared.source->path() + ":" + std::to_string(declaration.line);
    const std::string through = includedBy(declared.source, declaring);
    const std::string here = touch.source == mCases[touching].sources.front()
                                 ? std::string()
                                 : ", in what " + mCases[touching].sources.front()->path() + " includes,";
    if (touch.declaration)
        fault(touch.source->path(), touch.use.line,
              "`" + touch.declaration->scoped + "` (" + touch.declaration->kind + ")" + here + " is also defined in " +
                  where + " (" + declaration.kind + ")" + through +
                  ": in a batch one file's name reaches the other's code, as a clash or as an overload that takes "
                  "its calls; give one of them a name of its own");
    else
        fault(touch.source->path(), touch.use.line,
              "`" + declaration.name + "` here" + here + " can find `" + declaration.scoped + "` (" +
                  declaration.kind + ") in " + where + through +
                  (through.empty() ? "" : ",") +
                  " in a batch, though alone it does not: one file's name can take another's calls or change what "
                  "its names mean; give one of them a name of its own");
}

// How a case file comes to declare what a source holds.
std::string NameClashes::includedBy(const SourceFile* source, int file) const
{
    const SourceFile* caseFile = mCases[file].sources.front();
    return source == caseFile ? std::string() : ", which " + caseFile->path() + " includes";
}
