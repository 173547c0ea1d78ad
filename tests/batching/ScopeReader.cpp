#include "ScopeReader.h"

#include "Faults.h"

#include <algorithm>
#include <cctype>

std::vector<Declaration> ScopeReader::run()
{
    readScope(Scope{"", false});
    if (mAt < mTokens.size())
        fault(mFile, mTokens[mAt].line, "a `}` closes no namespace here");
    return std::move(mDeclarations);
}

bool ScopeReader::at(const char* text, std::size_t ahead) const
{
    return mAt + ahead < mTokens.size() && mTokens[mAt + ahead].kind != Token::TOKEN_TEXT &&
           mTokens[mAt + ahead].text == text;
}

bool ScopeReader::atWord(std::size_t ahead) const
{
    return mAt + ahead < mTokens.size() && mTokens[mAt + ahead].kind == Token::TOKEN_WORD;
}

int ScopeReader::line() const
{
    return mTokens[done() ? mTokens.size() - 1 : mAt].line;
}

// Skips a bracketed group from its opening mark to past its closing one.
void ScopeReader::skipGroup()
{
    int depth = 0;
    do {
        if (at("(") || at("[") || at("{"))
            ++depth;
        else if (at(")") || at("]") || at("}"))
            --depth;
        ++mAt;
    } while (!done() && depth > 0);
}

// Skips template arguments from `<` to past the matching `>`, and gives
// them as written, unspaced.
std::string ScopeReader::skipAngles()
{
    const std::size_t open = mAt;
    int depth = 0;
    do {
        if (at("(") || at("[") || at("{")) {
            skipGroup();
            continue;
        }
        depth += at("<") ? 1 : at(">") ? -1 : 0;
        ++mAt;
    } while (!done() && depth > 0);
    std::string written;
    for (std::size_t i = open; i < mAt; ++i)
        written += mTokens[i].text;
    return written;
}

// Skips to the `;` that ends a statement, or past the end of its scope.
void ScopeReader::skipStatement()
{
    while (!done() && !at(";") && !at("}")) {
        if (at("(") || at("[") || at("{"))
            skipGroup();
        else
            ++mAt;
    }
    if (at(";"))
        ++mAt;
}

void ScopeReader::define(const Scope& scope, const std::string& name, int line, const char* kind,
                         const std::string& target, const std::string& arguments, const std::string& from,
                         const std::string& signature)
{
    const std::string scoped = scope.prefix + name + arguments;
    for (const Declaration& declaration : mDeclarations)
        if (declaration.scoped == scoped)
            return;
    const std::size_t last = name.rfind("::");
    mDeclarations.push_back({last == std::string::npos ? name : name.substr(last + 2), arguments, scope.prefix, from,
                             scoped, kind, target, signature, line});
}

// The arguments a declaration after the given template head specialises
// for: those written after its name after an empty head, or any where a
// function's are deduced or a partial specialisation's hold the head's
// parameters; none for the template itself or a plain declaration.
std::string ScopeReader::specialised(Head head, const std::string& written)
{
    if (head == HEAD_EMPTY)
        return written.empty() ? "<>" : written;
    return head == HEAD_PARAMETERS && !written.empty() ? "<>" : std::string();
}

void ScopeReader::readScope(const Scope& scope)
{
    while (!done() && !at("}"))
        readStatement(scope);
}

void ScopeReader::readStatement(const Scope& scope, Head head)
{
    if (at(";"))
        ++mAt;
    else if (at("namespace"))
        readNamespace(scope);
    else if (at("using"))
        readUsing(scope);
    else if (at("template"))
        readTemplate(scope);
    else if (at("extern") && mAt + 1 < mTokens.size() && mTokens[mAt + 1].kind == Token::TOKEN_TEXT)
        readLinkage(scope);
    else if (at("static_assert") || (at("extern") && at("template", 1)))
        skipStatement();
    else if (atMacroCall())
        readMacroCall();
    else
        readDeclaration(scope, head);
}

// A name in capitals and underscores called at namespace scope is a
// macro (a test case): what it defines is its own business.
bool ScopeReader::atMacroCall() const
{
    if (!atWord() || !at("(", 1))
        return false;
    for (const char c : mTokens[mAt].text)
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

void ScopeReader::readMacroCall()
{
    ++mAt;
    skipGroup();
    if (at("{"))
        skipGroup();
    else if (at(";"))
        ++mAt;
}

void ScopeReader::readNamespace(const Scope& scope)
{
    ++mAt;
    std::string name;
    while (atWord() || at("::")) {
        name += mTokens[mAt].text;
        ++mAt;
    }
    if (at("=")) {
        ++mAt;
        define(scope, name, line(), "a namespace alias", statementText(mAt));
        return skipStatement();
    }
    if (!at("{"))
        return skipStatement();
    ++mAt;
    const Scope inner = name.empty() ? Scope{scope.prefix, true} : Scope{scope.prefix + name + "::", scope.anonymous};
    mLookupScopes.emplace_back(mAt, inner.prefix);
    readScope(inner);
    if (at("}"))
        ++mAt;
    mLookupScopes.emplace_back(mAt, scope.prefix);
}

// The tokens from the given one to the end of the statement, spaced.
std::string ScopeReader::statementText(std::size_t from) const
{
    std::string text;
    for (std::size_t i = from; i < mTokens.size() && mTokens[i].text != ";"; ++i)
        text += mTokens[i].text + ' ';
    return text;
}

void ScopeReader::readUsing(const Scope& scope)
{
    const int first = line();
    ++mAt;
    if (at("namespace")) {
        std::string named;
        for (++mAt; !done() && !at(";"); ++mAt)
            named += mTokens[mAt].text;
        fault(mFile, first,
              "`using namespace " + named + "` outside a function reaches the case files after this one in its "
              "batch: name what is used with a using-declaration, or move the directive into the function");
    } else if (atWord() && at("=", 1)) {
        define(scope, mTokens[mAt].text, first, "an alias", statementText(mAt + 2));
    } else {
        // `using vesk::Image;`, `using std::literals::operator""s;`
        std::string target = statementText(mAt);
        target.erase(std::remove(target.begin(), target.end(), ' '), target.end());
        if (target.compare(0, 2, "::") == 0)
            target.erase(0, 2);
        std::string from;
        std::string name;
        for (; !done() && !at(";") && !at("operator"); ++mAt) {
            if (at("::") && !name.empty())
                from += (from.empty() ? "" : "::") + name;
            if (atWord())
                name = mTokens[mAt].text;
        }
        if (at("operator"))
            name = statementText(mAt);
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        define(scope, name, first, "a using-declaration", target, std::string(), from);
    }
    skipStatement();
}

// A template, or a specialisation of one. An explicit instantiation (no
// head) makes nothing a file could see apart from the template.
void ScopeReader::readTemplate(const Scope& scope)
{
    ++mAt;
    if (!at("<"))
        return skipStatement();
    const Head head = at(">", 1) ? HEAD_EMPTY : HEAD_PARAMETERS;
    skipAngles();
    readStatement(scope, head);
}

// extern "C" and its kin: a block of declarations or one declaration.
void ScopeReader::readLinkage(const Scope& scope)
{
    mAt += 2;
    if (!at("{"))
        return readStatement(scope);
    ++mAt;
    readScope(scope);
    if (at("}"))
        ++mAt;
}

// Attributes, alignments and the like, which name nothing.
bool ScopeReader::skipDecoration()
{
    if (at("[") && at("[", 1)) {
        skipGroup();
        return true;
    }
    if ((at("alignas") || at("decltype") || at("__attribute__") || at("noexcept")) && at("(", 1)) {
        ++mAt;
        skipGroup();
        return true;
    }
    return false;
}

void ScopeReader::readDeclaration(const Scope& scope, Head head)
{
    Specifiers specifiers;
    specifiers.start = mAt;
    specifiers.head = head;
    for (;; ++mAt) {
        if (skipDecoration()) {
            --mAt;
            continue;
        }
        if (at("extern"))
            specifiers.isExtern = true;
        else if (at("typedef"))
            specifiers.isTypedef = true;
        else if (at("static"))
            specifiers.isStatic = true;
        else if (!at("inline") && !at("constexpr") && !at("const") && !at("thread_local"))
            break;
    }
    if ((at("class") || at("struct") || at("union") || at("enum")) && readClass(scope, head))
        return;
    readDeclarators(scope, specifiers);
}

// A class, union or enumeration with a body, and any variables declared
// with it, or one only declared; false when the head turns out to begin
// a declaration of something else.
bool ScopeReader::readClass(const Scope& scope, Head head)
{
    const std::size_t start = mAt;
    const bool scoped = at("enum") && (at("class", 1) || at("struct", 1));
    const bool enumeration = at("enum");
    mAt += scoped ? 2 : 1;
    while (skipDecoration())
        ;
    if (!atWord()) {
        mAt = start;
        return false;
    }
    const int first = line();
    std::string name = mTokens[mAt].text;
    for (++mAt; at("::") && atWord(1); mAt += 2)
        name += "::" + mTokens[mAt + 1].text;
    const std::string arguments = specialised(head, at("<") ? skipAngles() : std::string());
    // A class outside an anonymous namespace is one class wherever it is
    // declared or defined; declared alone, it names what another file may
    // define, and adds nothing.
    const std::string signature = scope.anonymous ? std::string() : "class";
    if (at(";")) {
        ++mAt;
        if (arguments.empty() && !enumeration)
            define(scope, name, first, scope.anonymous ? "a class" : "a class declaration", std::string(),
                   arguments, std::string(), signature);
        return true;
    }
    while (!done() && !at("{") && !at(";") && !at("=") && !at("(") && !at("}"))
        at("<") ? void(skipAngles()) : void(++mAt);
    if (!at("{")) {
        mAt = start;
        return false;
    }
    define(scope, name, first, enumeration ? "an enumeration" : "a class", std::string(), arguments, std::string(),
           enumeration ? std::string() : signature);
    if (enumeration && !scoped)
        readEnumerators(scope);
    else
        skipGroup();
    readDeclarators(scope, Specifiers{});
    return true;
}

// The enumerators of an unscoped enumeration are names of its scope.
void ScopeReader::readEnumerators(const Scope& scope)
{
    ++mAt;
    while (!done() && !at("}")) {
        if (atWord())
            define(scope, mTokens[mAt].text, line(), "an enumerator");
        while (!done() && !at(",") && !at("}"))
            at("(") || at("[") || at("{") ? skipGroup() : void(++mAt);
        if (at(","))
            ++mAt;
    }
    ++mAt;
}

// The operator's name, from `operator` to its parameter list.
std::string ScopeReader::operatorName()
{
    std::string name = "operator";
    ++mAt;
    if (at("(") && at(")", 1)) {
        mAt += 2;
        return name + "()";
    }
    for (; !done() && !at("("); ++mAt)
        name += mTokens[mAt].text;
    return name;
}

// One declarator, up to its parameter list, array bounds, initializer or
// end. Its name is empty when it names a member of a class defined
// elsewhere.
ScopeReader::Declarator ScopeReader::declarator()
{
    Declarator found;
    bool qualified = false;
    std::string qualifier;
    while (!done() && !at(";") && !at(",") && !at("=") && !at("{") && !at("}") && !at("[") && !at(":")) {
        if (skipDecoration())
            continue;
        if (at("operator")) {
            qualified = mTokens[mAt - 1].text == "::";
            found.qualifier = qualifier;
            found.name = operatorName();
            continue;
        }
        if (at("(")) {
            if (at("*", 1) || at("&", 1) || at("&&", 1)) {
                found.name = pointerDeclaratorName();
                return found;
            }
            found.function = !initializerFollows();
            found.parameters = mAt;
            found.signature = parameterTypes();
            skipGroup();
            skipFunctionTail();
            break;
        }
        if (at("<") && !found.name.empty()) {
            found.arguments = skipAngles();
            continue;
        }
        if (atWord()) {
            qualified = mAt > 0 && mTokens[mAt - 1].text == "::";
            if (!qualified)
                qualifier.clear();
            found.qualifier = qualifier;
            found.name = mTokens[mAt].text;
            found.arguments.clear();
            if (at("::", 1))
                qualifier += found.name + "::";
        }
        ++mAt;
    }
    while (at("["))
        skipGroup();
    if (qualified)
        found.name.clear();
    return found;
}

// Whether the parenthesised group here holds values, so that it
// initialises a variable rather than lists a function's parameters: a
// parameter list never starts with a number or a text.
bool ScopeReader::initializerFollows() const
{
    return mAt + 1 < mTokens.size() &&
           (mTokens[mAt + 1].kind == Token::TOKEN_NUMBER || mTokens[mAt + 1].kind == Token::TOKEN_TEXT);
}

// The types of the parameters in the list opening here, without their
// names and default arguments: "(const std::string&,int)".
std::string ScopeReader::parameterTypes() const
{
    std::string types;
    std::vector<const Token*> parameter;
    int groups = 0;
    int angles = 0;
    bool byDefault = false;
    for (std::size_t i = mAt + 1; i < mTokens.size(); ++i) {
        const Token& token = mTokens[i];
        const bool mark = token.kind == Token::TOKEN_MARK;
        if (mark && groups == 0 && (angles == 0 || byDefault) && (token.text == "," || token.text == ")")) {
            if (!parameter.empty())
                types += (types.empty() ? "" : ",") + typeOf(parameter);
            parameter.clear();
            byDefault = false;
            if (token.text == ")")
                break;
            continue;
        }
        groups += mark && (token.text == "(" || token.text == "[" || token.text == "{");
        groups -= mark && (token.text == ")" || token.text == "]" || token.text == "}");
        byDefault = byDefault || (mark && groups == 0 && angles == 0 && token.text == "=");
        if (byDefault)
            continue;
        angles += mark && groups == 0 ? (token.text == "<") - (token.text == ">") : 0;
        parameter.push_back(&token);
    }
    return "(" + types + ")";
}

// A parameter's type: its tokens without the name after the type.
std::string ScopeReader::typeOf(const std::vector<const Token*>& parameter)
{
    std::size_t end = parameter.size();
    if (end >= 2 && parameter[end - 1]->kind == Token::TOKEN_WORD) {
        const Token& before = *parameter[end - 2];
        const bool named = before.kind == Token::TOKEN_WORD
                               ? !(before.text == "const" || before.text == "volatile" || before.text == "struct" ||
                                   before.text == "class" || before.text == "enum" || before.text == "union" ||
                                   before.text == "typename" || before.text == "unsigned" || before.text == "signed" ||
                                   before.text == "long" || before.text == "short")
                               : before.text == "*" || before.text == "&" || before.text == "&&" || before.text == ">";
        end -= named;
    }
    // The namespaces a type is named with are left out: a header declares
    // `vesk::Image&` where the file defining the function says `Image&`.
    std::string type;
    for (std::size_t i = 0; i < end; ++i) {
        const bool qualifier = parameter[i]->kind == Token::TOKEN_WORD && i + 1 < end && parameter[i + 1]->text == "::";
        if (qualifier || parameter[i]->text == "::")
            continue;
        const bool spaced = !type.empty() && parameter[i]->kind == Token::TOKEN_WORD &&
                            (std::isalnum(static_cast<unsigned char>(type.back())) || type.back() == '_');
        type += (spaced ? " " : "") + parameter[i]->text;
    }
    return type;
}

// (*name)(parameters) and its kin: a pointer, never a function.
std::string ScopeReader::pointerDeclaratorName()
{
    const std::size_t close = mAt;
    skipGroup();
    std::string name;
    for (std::size_t i = close; i < mAt; ++i)
        if (mTokens[i].kind == Token::TOKEN_WORD)
            name = mTokens[i].text;
    while (at("(") || at("["))
        skipGroup();
    return name;
}

// What may stand between a function's parameters and its body.
void ScopeReader::skipFunctionTail()
{
    while (!done() && !at(";") && !at(",") && !at("=") && !at("{") && !at(":") && !at("}"))
        at("(") || at("[") ? skipGroup() : at("<") ? void(skipAngles()) : void(++mAt);
}

void ScopeReader::readDeclarators(const Scope& scope, const Specifiers& specifiers)
{
    while (!done() && !at("}")) {
        const int first = line();
        const Declarator found = declarator();
        const bool body = found.function && (at("{") || at(":"));
        // An alias, or a declaration of what is defined outside the
        // file, names the same thing in every file that spells it alike.
        const bool elsewhere =
            specifiers.isExtern || (found.function && !body && !specifiers.isStatic && !scope.anonymous);
        const bool shared = found.function && !specifiers.isStatic && !scope.anonymous;
        if (!found.name.empty())
            define(scope, found.name, first,
                   specifiers.isTypedef ? "an alias" : found.function ? "a function" : "a variable",
                   specifiers.isTypedef || elsewhere ? statementText(specifiers.start) : std::string(),
                   specialised(specifiers.head, found.arguments), std::string(),
                   shared ? found.signature : std::string());
        if (body) {
            // A member defined outside its class is looked up from the
            // class and its namespaces, from its parameters on.
            if (found.name.empty())
                mLookupScopes.emplace_back(found.parameters, scope.prefix + found.qualifier);
            skipFunctionBody();
            if (found.name.empty())
                mLookupScopes.emplace_back(mAt, scope.prefix);
            return;
        }
        skipInitializer();
        if (!at(","))
            break;
        ++mAt;
    }
    if (at(";"))
        ++mAt;
}

void ScopeReader::skipFunctionBody()
{
    if (at(":"))
        skipMemberInitializers();
    skipGroup();
}

// A constructor's member initializers, from `:` to the body: each is a
// name and a group, where the body follows none.
void ScopeReader::skipMemberInitializers()
{
    for (++mAt; !done(); at("(") || at("{") ? skipGroup() : void(++mAt)) {
        const Token& previous = mTokens[mAt - 1];
        if (at("{") && previous.kind != Token::TOKEN_WORD && previous.text != ">")
            return;
    }
}

void ScopeReader::skipInitializer()
{
    while (!done() && !at(",") && !at(";") && !at("}"))
        at("(") || at("[") || at("{") ? skipGroup() : void(++mAt);
}
