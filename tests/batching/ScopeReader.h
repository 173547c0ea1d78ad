#pragma once

#include "Declaration.h"
#include "Token.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Follows one file's declarations at namespace scope, skipping every body,
// and gives the names they declare and the namespaces each stretch of the
// file's code is looked up from; names the directives that reach past the
// file (a using-directive outside a function) as faults.
class ScopeReader
{
public:
    ScopeReader(const std::string& file, const std::vector<Token>& tokens) : mFile(file), mTokens(tokens) {}

    std::vector<Declaration> run();

    // From which token on the code is looked up from which namespaces
    // ("vesk::"), in the order of the tokens.
    const std::vector<std::pair<std::size_t, std::string>>& lookupScopes() const { return mLookupScopes; }

private:
    // Where a declaration stands: the names of the namespaces around it, and
    // whether one of them is anonymous. An anonymous namespace adds no name: in
    // a batch every file's anonymous namespace is one, and what it holds is
    // found from its enclosing namespace too.
    struct Scope
    {
        std::string prefix;
        bool anonymous;
    };

    // What a template head before a declaration says: none, parameters, or
    // none between its brackets (an explicit specialisation follows).
    enum Head { HEAD_NONE, HEAD_PARAMETERS, HEAD_EMPTY };

    // What a declaration's specifiers say about the names it declares, and
    // where it starts.
    struct Specifiers
    {
        bool isExtern = false;
        bool isTypedef = false;
        bool isStatic = false;
        Head head = HEAD_NONE;
        std::size_t start = 0;
    };

    // One declarator: its name, the template arguments written after it,
    // whether a parameter list follows and where, and what qualifies the
    // name ("vesk::Editor::" for a member defined outside its class).
    struct Declarator
    {
        std::string name;
        std::string arguments;
        std::string qualifier;
        std::string signature;
        bool function = false;
        std::size_t parameters = 0;
    };

    bool at(const char* text, std::size_t ahead = 0) const;
    bool atWord(std::size_t ahead = 0) const;
    bool done() const { return mAt >= mTokens.size(); }
    int line() const;
    void skipGroup();
    std::string skipAngles();
    void skipStatement();
    void define(const Scope& scope, const std::string& name, int line, const char* kind,
                const std::string& target = std::string(), const std::string& arguments = std::string(),
                const std::string& from = std::string(), const std::string& signature = std::string());
    static std::string specialised(Head head, const std::string& written);
    void readScope(const Scope& scope);
    void readStatement(const Scope& scope, Head head = HEAD_NONE);
    bool atMacroCall() const;
    void readMacroCall();
    void readNamespace(const Scope& scope);
    std::string statementText(std::size_t from) const;
    void readUsing(const Scope& scope);
    void readTemplate(const Scope& scope);
    void readLinkage(const Scope& scope);
    bool skipDecoration();
    void readDeclaration(const Scope& scope, Head head);
    bool readClass(const Scope& scope, Head head);
    void readEnumerators(const Scope& scope);
    std::string operatorName();
    Declarator declarator();
    bool initializerFollows() const;
    std::string parameterTypes() const;
    static std::string typeOf(const std::vector<const Token*>& parameter);
    std::string pointerDeclaratorName();
    void skipFunctionTail();
    void readDeclarators(const Scope& scope, const Specifiers& specifiers);
    void skipFunctionBody();
    void skipMemberInitializers();
    void skipInitializer();

    const std::string& mFile;
    const std::vector<Token>& mTokens;
    std::size_t mAt = 0;
    std::vector<Declaration> mDeclarations;
    std::vector<std::pair<std::size_t, std::string>> mLookupScopes = {{0, std::string()}};
};
