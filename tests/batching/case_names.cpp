// Checks, before a test program's case files compile, that no batch can
// change what one of them means. The case files compile in batches: each
// batch is one unit that includes several files in turn, and where its
// boundaries fall moves as files come and go. Inside a batch, whatever one
// file leaves at namespace scope is seen by the files after it: a name it
// defines clashes with a second definition or, worse, joins it as an
// overload and quietly takes calls meant for the other; a macro left
// defined rewrites the files after it; a using-directive changes their
// lookup. So among the given files (one program's batched case files):
// - each name defined at namespace scope (a function or overload set, a
//   variable or constant, an alias, a class, an enumerator) belongs to one
//   file, whatever its kind or type; only an alias, a using-declaration or
//   a declaration of what is defined outside the files may repeat, spelt
//   alike, as it then names the same thing in each;
// - every macro a file defines is undefined again before its end;
// - no using-directive stands outside a function.
// This reads names, not types: it splits each file into tokens and follows
// its namespace-scope declarations, skipping every body, so it runs in a
// moment before anything compiles.
//   case_names CASE_FILE...   names each fault with its file and line, and
//                             ends with status 1 when there is one
#include <cctype>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Token
{
    enum Kind { TOKEN_WORD, TOKEN_NUMBER, TOKEN_TEXT, TOKEN_MARK };
    Kind kind;
    std::string text;
    int line;
};

// A name one file gives at namespace scope: where first, what it is, and
// for what may repeat how it is spelt.
struct Definition
{
    std::string file;
    int line;
    std::string kind;
    std::string target;
};

// The names of all files, by scope and name.
using NameTable = std::map<std::string, std::vector<Definition>>;

// Where a declaration stands: the names of the namespaces around it, and
// whether one of them is anonymous. An anonymous namespace adds no name: in
// a batch every file's anonymous namespace is one, and what it holds is
// found from its enclosing namespace too.
struct Scope
{
    std::string prefix;
    bool anonymous;
};

// What a declaration's specifiers say about the names it declares, and
// where it starts.
struct Specifiers
{
    bool isExtern = false;
    bool isTypedef = false;
    bool isStatic = false;
    std::size_t start = 0;
};

int sFaults = 0;

void fault(const std::string& file, int line, const std::string& message)
{
    std::cerr << file << ':' << line << ": error: " << message << '\n';
    ++sFaults;
}

bool isWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits a file into tokens, following its macros on the way: a directive
// at the start of a line is read whole.
class Tokeniser
{
public:
    explicit Tokeniser(const std::string& text) : mText(text) {}

    std::vector<Token> run()
    {
        bool lineStart = true;
        while (mAt < mText.size()) {
            const char c = mText[mAt];
            if (c == '\n') {
                ++mLine;
                ++mAt;
                lineStart = true;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++mAt;
                continue;
            }
            if (c == '#' && lineStart)
                directive();
            else if (!comment())
                token();
            lineStart = false;
        }
        return std::move(mTokens);
    }

    // The macros defined and not undefined again, by name, with the line
    // of their definition.
    const std::map<std::string, int>& macrosLeft() const { return mMacros; }

private:
    bool startsWith(const char* text) const
    {
        return mText.compare(mAt, std::char_traits<char>::length(text), text) == 0;
    }

    // Moves to the end of the line, or of the comment; counts the lines passed.
    void skipTo(const char* end, bool past)
    {
        const std::size_t found = mText.find(end, mAt);
        const std::size_t stop =
            found == std::string::npos ? mText.size() : found + (past ? std::char_traits<char>::length(end) : 0);
        for (; mAt < stop; ++mAt)
            mLine += mText[mAt] == '\n';
    }

    bool comment()
    {
        if (startsWith("//"))
            skipTo("\n", false);
        else if (startsWith("/*"))
            skipTo("*/", true);
        else
            return false;
        return true;
    }

    // A directive runs to the end of its line and any line its backslash
    // continues; only what defines and undefines a macro matters here.
    void directive()
    {
        const int line = mLine;
        const std::size_t start = mAt + 1;
        while (mAt < mText.size() && mText[mAt] != '\n') {
            if (mText[mAt] == '\\' && mAt + 1 < mText.size() && mText[mAt + 1] == '\n')
                ++mLine, ++mAt;
            ++mAt;
        }
        std::istringstream words(mText.substr(start, mAt - start));
        std::string verb, name;
        words >> verb;
        std::getline(words >> std::ws, name);
        std::size_t end = 0;
        while (end < name.size() && isWordChar(name[end]))
            ++end;
        name.resize(end);
        if (verb == "define")
            mMacros.emplace(name, line);
        else if (verb == "undef")
            mMacros.erase(name);
    }

    void push(Token::Kind kind, std::size_t start)
    {
        mTokens.push_back({kind, mText.substr(start, mAt - start), mLine});
    }

    void token()
    {
        const std::size_t start = mAt;
        const char c = mText[mAt];
        if (isWordStart(c)) {
            while (mAt < mText.size() && isWordChar(mText[mAt]))
                ++mAt;
            if (mAt < mText.size() && mText[mAt] == '"' && mText[mAt - 1] == 'R')
                return rawText(start);
            push(Token::TOKEN_WORD, start);
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && mAt + 1 < mText.size() && std::isdigit(static_cast<unsigned char>(mText[mAt + 1])))) {
            number(start);
        } else if (c == '"' || c == '\'') {
            quoted(c);
            push(Token::TOKEN_TEXT, start);
        } else {
            mAt += startsWith("::") || startsWith("->") ? 2 : 1;
            push(Token::TOKEN_MARK, start);
        }
    }

    // Digit separators and exponent signs belong to the number.
    void number(std::size_t start)
    {
        while (mAt < mText.size()) {
            const char c = mText[mAt];
            const bool sign = (c == '+' || c == '-') && std::strchr("eEpP", mText[mAt - 1]);
            if (!isWordChar(c) && c != '.' && c != '\'' && !sign)
                break;
            ++mAt;
        }
        push(Token::TOKEN_NUMBER, start);
    }

    void quoted(char quote)
    {
        for (++mAt; mAt < mText.size() && mText[mAt] != quote; ++mAt) {
            if (mText[mAt] == '\\')
                ++mAt;
            else if (mText[mAt] == '\n')
                ++mLine;
        }
        ++mAt;
    }

    // R"delimiter( ... )delimiter", with any prefix.
    void rawText(std::size_t start)
    {
        const std::size_t open = mText.find('(', mAt);
        const std::string end = ")" + mText.substr(mAt + 1, open - mAt - 1) + "\"";
        mAt = open;
        skipTo(end.c_str(), true);
        push(Token::TOKEN_TEXT, start);
    }

    const std::string& mText;
    std::size_t mAt = 0;
    int mLine = 1;
    std::vector<Token> mTokens;
    std::map<std::string, int> mMacros;
};

// Follows one file's declarations at namespace scope and enters the names
// they define in the table.
class ScopeReader
{
public:
    ScopeReader(const std::string& file, const std::vector<Token>& tokens, NameTable& names)
        : mFile(file), mTokens(tokens), mNames(names)
    {
    }

    void run()
    {
        readScope(Scope{"", false});
        if (mAt < mTokens.size())
            fault(mFile, mTokens[mAt].line, "a `}` closes no namespace here");
    }

private:
    bool at(const char* text, std::size_t ahead = 0) const
    {
        return mAt + ahead < mTokens.size() && mTokens[mAt + ahead].kind != Token::TOKEN_TEXT &&
               mTokens[mAt + ahead].text == text;
    }

    bool atWord(std::size_t ahead = 0) const
    {
        return mAt + ahead < mTokens.size() && mTokens[mAt + ahead].kind == Token::TOKEN_WORD;
    }

    bool done() const { return mAt >= mTokens.size(); }

    int line() const { return mTokens[done() ? mTokens.size() - 1 : mAt].line; }

    // Skips a bracketed group from its opening mark to past its closing one.
    void skipGroup()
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

    // Skips template arguments from `<` to past the matching `>`.
    void skipAngles()
    {
        int depth = 0;
        do {
            if (at("(") || at("[") || at("{")) {
                skipGroup();
                continue;
            }
            depth += at("<") ? 1 : at(">") ? -1 : 0;
            ++mAt;
        } while (!done() && depth > 0);
    }

    // Skips to the `;` that ends a statement, or past the end of its scope.
    void skipStatement()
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

    void define(const Scope& scope, const std::string& name, int line, const char* kind,
                const std::string& target = std::string())
    {
        std::vector<Definition>& definitions = mNames[scope.prefix + name];
        for (const Definition& definition : definitions)
            if (definition.file == mFile)
                return;
        definitions.push_back({mFile, line, kind, target});
    }

    void readScope(const Scope& scope)
    {
        while (!done() && !at("}"))
            readStatement(scope);
    }

    void readStatement(const Scope& scope)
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
        else if (at("static_assert"))
            skipStatement();
        else if (atMacroCall())
            readMacroCall();
        else
            readDeclaration(scope);
    }

    // A name in capitals and underscores called at namespace scope is a
    // macro (a test case): what it defines is its own business.
    bool atMacroCall() const
    {
        if (!atWord() || !at("(", 1))
            return false;
        for (const char c : mTokens[mAt].text)
            if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) &&
                c != '_')
                return false;
        return true;
    }

    void readMacroCall()
    {
        ++mAt;
        skipGroup();
        if (at("{"))
            skipGroup();
        else if (at(";"))
            ++mAt;
    }

    void readNamespace(const Scope& scope)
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
        readScope(name.empty() ? Scope{scope.prefix, true} : Scope{scope.prefix + name + "::", scope.anonymous});
        if (at("}"))
            ++mAt;
    }

    // The tokens from the given one to the end of the statement, spaced.
    std::string statementText(std::size_t from) const
    {
        std::string text;
        for (std::size_t i = from; i < mTokens.size() && mTokens[i].text != ";"; ++i)
            text += mTokens[i].text + ' ';
        return text;
    }

    void readUsing(const Scope& scope)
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
            const std::string target = statementText(mAt);
            std::string name;
            for (; !done() && !at(";"); ++mAt)
                if (atWord())
                    name = mTokens[mAt].text;
            define(scope, name, first, "a using-declaration", target);
        }
        skipStatement();
    }

    void readTemplate(const Scope& scope)
    {
        ++mAt;
        if (at("<"))
            skipAngles();
        readStatement(scope);
    }

    // extern "C" and its kin: a block of declarations or one declaration.
    void readLinkage(const Scope& scope)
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
    bool skipDecoration()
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

    void readDeclaration(const Scope& scope)
    {
        Specifiers specifiers;
        specifiers.start = mAt;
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
        if ((at("class") || at("struct") || at("union") || at("enum")) && readClass(scope))
            return;
        readDeclarators(scope, specifiers);
    }

    // A class, union or enumeration with a body, and any variables declared
    // with it, or one only declared; false when the head turns out to begin
    // a declaration of something else.
    bool readClass(const Scope& scope)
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
        if (at("<")) {
            const std::size_t open = mAt;
            skipAngles();
            for (std::size_t i = open; i < mAt; ++i)
                name += mTokens[i].text;
        }
        if (at(";")) {
            ++mAt;
            return true;
        }
        while (!done() && !at("{") && !at(";") && !at("=") && !at("(") && !at("}"))
            at("<") ? skipAngles() : void(++mAt);
        if (!at("{")) {
            mAt = start;
            return false;
        }
        define(scope, name, first, enumeration ? "an enumeration" : "a class");
        if (enumeration && !scoped)
            readEnumerators(scope);
        else
            skipGroup();
        readDeclarators(scope, Specifiers{});
        return true;
    }

    // The enumerators of an unscoped enumeration are names of its scope.
    void readEnumerators(const Scope& scope)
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
    std::string operatorName()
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

    // One declarator's name, up to its parameter list, array bounds,
    // initializer or end; `function` tells whether a parameter list follows.
    // Empty when the declarator names a member of a class defined elsewhere.
    std::string declaratorName(bool& function)
    {
        std::string name;
        bool qualified = false;
        function = false;
        while (!done() && !at(";") && !at(",") && !at("=") && !at("{") && !at("}") && !at("[") && !at(":")) {
            if (skipDecoration())
                continue;
            if (at("operator")) {
                qualified = mTokens[mAt - 1].text == "::";
                name = operatorName();
                continue;
            }
            if (at("(")) {
                if (at("*", 1) || at("&", 1) || at("&&", 1))
                    return pointerDeclaratorName();
                function = !initializerFollows();
                skipGroup();
                skipFunctionTail();
                break;
            }
            if (at("<") && !name.empty()) {
                skipAngles();
                continue;
            }
            if (atWord()) {
                qualified = mAt > 0 && mTokens[mAt - 1].text == "::";
                name = mTokens[mAt].text;
            }
            ++mAt;
        }
        while (at("["))
            skipGroup();
        return qualified ? std::string() : name;
    }

    // Whether the parenthesised group here holds values, so that it
    // initialises a variable rather than lists a function's parameters: a
    // parameter list never starts with a number or a text.
    bool initializerFollows() const
    {
        return mAt + 1 < mTokens.size() &&
               (mTokens[mAt + 1].kind == Token::TOKEN_NUMBER || mTokens[mAt + 1].kind == Token::TOKEN_TEXT);
    }

    // (*name)(parameters) and its kin: a pointer, never a function.
    std::string pointerDeclaratorName()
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
    void skipFunctionTail()
    {
        while (!done() && !at(";") && !at(",") && !at("=") && !at("{") && !at(":") && !at("}"))
            at("(") || at("[") ? skipGroup() : at("<") ? skipAngles() : void(++mAt);
    }

    void readDeclarators(const Scope& scope, const Specifiers& specifiers)
    {
        while (!done() && !at("}")) {
            const int first = line();
            bool function = false;
            const std::string name = declaratorName(function);
            const bool body = function && (at("{") || at(":"));
            // An alias, or a declaration of what is defined outside the
            // file, names the same thing in every file that spells it alike.
            const bool elsewhere =
                specifiers.isExtern || (function && !body && !specifiers.isStatic && !scope.anonymous);
            if (!name.empty())
                define(scope, name, first,
                       specifiers.isTypedef ? "an alias" : function ? "a function" : "a variable",
                       specifiers.isTypedef || elsewhere ? statementText(specifiers.start) : std::string());
            if (body) {
                skipFunctionBody();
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

    void skipFunctionBody()
    {
        if (at(":"))
            skipMemberInitializers();
        skipGroup();
    }

    // A constructor's member initializers, from `:` to the body: each is a
    // name and a group, where the body follows none.
    void skipMemberInitializers()
    {
        for (++mAt; !done(); at("(") || at("{") ? skipGroup() : void(++mAt)) {
            const Token& previous = mTokens[mAt - 1];
            if (at("{") && previous.kind != Token::TOKEN_WORD && previous.text != ">")
                return;
        }
    }

    void skipInitializer()
    {
        while (!done() && !at(",") && !at(";") && !at("}"))
            at("(") || at("[") || at("{") ? skipGroup() : void(++mAt);
    }

    const std::string& mFile;
    const std::vector<Token>& mTokens;
    NameTable& mNames;
    std::size_t mAt = 0;
};

// A macro left defined at the end of a file rewrites every file after it
// in its batch; it is named with the others too, so that a file that
// defines the same name is named beside it.
void refuseMacrosLeft(const std::string& file, const std::map<std::string, int>& macros, NameTable& names)
{
    for (const auto& [name, line] : macros) {
        fault(file, line,
              "the macro `" + name + "` is still defined at the end of the file, where it would rewrite the case "
              "files after this one in its batch: #undef it before the end");
        names[name].push_back({file, line, "a macro", std::string()});
    }
}

// Two aliases, using-declarations or declarations of what is defined
// outside the files agree when they are spelt alike; anything else clashes.
bool clash(const Definition& first, const Definition& second)
{
    return first.target.empty() || first.target != second.target;
}

void reportClashes(const NameTable& names)
{
    for (const auto& [name, definitions] : names)
        for (std::size_t later = 1; later < definitions.size(); ++later)
            for (std::size_t earlier = 0; earlier < later; ++earlier) {
                const Definition& first = definitions[earlier];
                const Definition& second = definitions[later];
                if (!clash(first, second))
                    continue;
                fault(second.file, second.line,
                      "`" + name + "` (" + second.kind + ") is also defined in " + first.file +
                          ":" + std::to_string(first.line) + " (" + first.kind +
                          "): in a batch one file's name reaches the other's code, as a clash or as an overload "
                          "that takes its calls; give one of them a name of its own");
                break;
            }
}

} // namespace

int main(int argc, char** argv)
{
    NameTable names;
    for (int i = 1; i < argc; ++i) {
        const std::string file = argv[i];
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            fault(file, 1, "cannot be read");
            continue;
        }
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Tokeniser tokeniser(text);
        const std::vector<Token> tokens = tokeniser.run();
        ScopeReader(file, tokens, names).run();
        refuseMacrosLeft(file, tokeniser.macrosLeft(), names);
    }
    reportClashes(names);
    return sFaults == 0 ? 0 : 1;
}
