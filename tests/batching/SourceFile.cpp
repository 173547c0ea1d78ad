/*
 * Reads one file whole and passes it through three readers in turn. The tokeniser splits the text
 * and reads its directives. The scope reader takes the tokens for the namespace-scope declarations
 * and the lookup scopes. The use reader takes the tokens and those scopes for the names used. The
 * directives' words and leftover macros are then folded in, and the index by name is built last.
 */
#include "SourceFile.h"

#include "Faults.h"
#include "ScopeReader.h"
#include "Tokeniser.h"
#include "UseReader.h"

#include <algorithm>
#include <fstream>
#include <iterator>

bool SourceFile::read(const std::string& path, bool caseFile)
{
    mPath = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fault(path, 1, "cannot be read");
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Tokeniser tokeniser(text);
    const std::vector<Token> tokens = tokeniser.run();
    ScopeReader reader(path, tokens);
    mDeclarations = reader.run();
    mIncludes = tokeniser.includes();
    UseReader useReader(tokens, reader.lookupScopes());
    mUses = useReader.run();
    mNamespaceAliases = useReader.namespaceAliases();
    mClasses = useReader.classes();
    // A macro's body may call what it names, from anywhere.
    for (const Token& word : tokeniser.directiveWords()) {
        // Recorded as a call with no qualifier, scope or class.
        mUses[word.text].push_back({std::string(), std::string(), std::string(), true, false, std::string(), word.line});
        mWords.emplace(word.text, word.line);
    }
    for (const Token& token : tokens)
        if (token.kind == Token::TOKEN_WORD)
            mWords.emplace(token.text, token.line);
    // Directive words were appended after the use reader's uses, so each list is put back in line
    // order; the stable sort keeps equal lines in their order.
    for (auto& [name, uses] : mUses)
        std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.line < b.line; });
    // A macro left defined at the end of a case file rewrites every file
    // after it in its batch.
    for (const auto& [name, line] : tokeniser.macrosLeft()) {
        if (caseFile)
            fault(path, line,
                  "the macro `" + name + "` is still defined at the end of the file, where it would rewrite the "
                  "case files after this one in its batch: #undef it before the end");
        // Recorded for case files and headers alike.
        mDeclarations.push_back(
            {name, std::string(), std::string(), std::string(), name, "a macro", std::string(), std::string(), line});
    }
    // Built only after the last push_back, since growing the vector would move the declarations
    // these pointers point to.
    for (const Declaration& declaration : mDeclarations)
        mDeclared[declaration.name].push_back(&declaration);
    return true;
}

const std::vector<const Declaration*>* SourceFile::declared(const std::string& name) const
{
    const auto found = mDeclared.find(name);
    return found == mDeclared.end() ? nullptr : &found->second;
}
