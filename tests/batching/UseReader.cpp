#include "UseReader.h"

namespace {

const std::size_t NOWHERE = static_cast<std::size_t>(-1);

// The keywords: never a name of the files' own, and not a type but for
// the fundamental ones.
const std::set<std::string> sKeywords = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch", "char",
    "char8_t", "char16_t", "char32_t", "class", "co_await", "co_return", "co_yield", "compl", "concept", "const",
    "consteval", "constexpr", "constinit", "const_cast", "continue", "decltype", "default", "delete", "do", "double",
    "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return", "short",
    "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
    "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual",
    "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};

const std::set<std::string> sFundamentalTypes = {"auto",     "bool",    "char",     "char8_t", "char16_t",
                                                 "char32_t", "double",  "float",    "int",     "long",
                                                 "short",    "signed",  "unsigned", "void",    "wchar_t"};

// What may come before a declaration's type without changing it.
const std::set<std::string> sSpecifiers = {"static",   "const",    "constexpr", "inline",       "volatile",
                                           "mutable",  "virtual",  "explicit",  "friend",       "extern",
                                           "register", "typename", "consteval", "thread_local", "constinit"};

// What opens the condition of a statement, where a declaration may stand
// that lasts to the statement's end.
const std::set<std::string> sConditions = {"if", "for", "while", "switch"};

// The test macros' arguments that name nothing looked up, by position.
const std::map<std::string, std::vector<int>> sTestNames = {
    {"TEST", {0, 1}},   {"GTEST_TEST", {0, 1}},   {"TEST_F", {1}},
    {"TEST_P", {1}},    {"TYPED_TEST", {1}},      {"TYPED_TEST_P", {1}},
    {"INSTANTIATE_TEST_SUITE_P", {0}}, {"INSTANTIATE_TYPED_TEST_SUITE_P", {0}}};

// The test macros whose body is a member of the fixture named first.
const std::set<std::string> sFixtureTests = {"TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P"};

// The words after which a word is still looked up: in any other word's
// place, a type's, the word after it is the name a declaration gives.
const std::set<std::string> sLeadingWords = {
    "alignas", "alignof", "and", "and_eq", "bitand", "bitor", "case", "catch", "class", "co_await", "co_return",
    "co_yield", "compl", "concept", "const", "consteval", "constexpr", "constinit", "decltype", "default", "delete",
    "do", "else", "enum", "explicit", "export", "extern", "false", "final", "for", "friend", "goto", "if", "inline",
    "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "override",
    "private", "protected", "public", "register", "requires", "return", "sizeof", "static", "static_assert", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union",
    "using", "virtual", "volatile", "while", "xor", "xor_eq"};

bool isMark(const Token& token, const char* text)
{
    return token.kind == Token::TOKEN_MARK && token.text == text;
}

// Whether the word after this token is the name a declaration gives.
bool declares(const Token& previous)
{
    return previous.kind == Token::TOKEN_WORD && !sLeadingWords.count(previous.text);
}

// What qualifies the word at `at`: see Use.
std::string qualifierOf(const std::vector<Token>& tokens, std::size_t at)
{
    if (at == 0 || !isMark(tokens[at - 1], "::"))
        return std::string();
    if (at >= 2 && (tokens[at - 2].kind == Token::TOKEN_WORD || isMark(tokens[at - 2], ">")))
        return tokens[at - 2].text;
    return "::";
}

// The template arguments written from the token at `open`, unspaced, or
// nothing where no `<` opens them or it turns out to compare; `end` is
// left past them.
std::string explicitArguments(const std::vector<Token>& tokens, std::size_t open, std::size_t& end)
{
    end = open;
    if (open >= tokens.size() || !isMark(tokens[open], "<"))
        return std::string();
    std::string written;
    int angles = 0;
    int groups = 0;
    for (std::size_t i = open; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (isMark(token, ";") || (groups == 0 && (isMark(token, ")") || isMark(token, "]") || isMark(token, "}"))))
            return std::string();
        groups += isMark(token, "(") || isMark(token, "[") || isMark(token, "{");
        groups -= isMark(token, ")") || isMark(token, "]") || isMark(token, "}");
        angles += groups == 0 ? isMark(token, "<") - isMark(token, ">") : 0;
        written += token.text;
        if (angles == 0) {
            end = i + 1;
            return written;
        }
    }
    return std::string();
}

} // namespace

UseReader::UseReader(const std::vector<Token>& tokens,
                     const std::vector<std::pair<std::size_t, std::string>>& lookupScopes)
    : mTokens(tokens), mLookupScopes(lookupScopes), mBlockOf(tokens.size(), 0), mDeclared(tokens.size(), false)
{
}

std::map<std::string, std::vector<Use>> UseReader::run()
{
    readStructure();
    std::map<std::string, std::vector<Use>> uses;
    readUses(uses);
    return uses;
}

bool UseReader::at(std::size_t i, const char* text) const
{
    return i < mTokens.size() && mTokens[i].kind != Token::TOKEN_TEXT && mTokens[i].text == text;
}

bool UseReader::atWord(std::size_t i) const
{
    return i < mTokens.size() && mTokens[i].kind == Token::TOKEN_WORD;
}

bool UseReader::isKeyword(std::size_t i) const
{
    return atWord(i) && sKeywords.count(mTokens[i].text);
}

int UseReader::push(BlockKind kind, int parent)
{
    Block block;
    block.parent = parent;
    block.kind = kind;
    block.groups = mGroups.size();
    mBlocks.push_back(block);
    mStack.push_back(static_cast<int>(mBlocks.size()) - 1);
    return mStack.back();
}

void UseReader::pop()
{
    mGroups.resize(mBlocks[mStack.back()].groups);
    mStack.pop_back();
}

// How many brackets are open inside the block: a parameter list's own
// parenthesis counts, so that its top level is 1 and after it 0.
std::size_t UseReader::level() const
{
    return mGroups.size() - mBlocks[mStack.back()].groups;
}

// Where a statement, a member, a parameter or an enumerator starts, a
// declaration may: its names are declared in the block.
void UseReader::readStructure()
{
    push(BLOCK_NAMESPACE, -1);
    bool start = true;
    for (std::size_t i = 0; i < mTokens.size(); ++i) {
        mBlockOf[i] = mStack.back();
        if (inTail() && readTail(i)) {
            start = true;
            continue;
        }
        if (start && (atWord(i) || at(i, "[") || at(i, "::")))
            readDeclaration(i);
        start = false;
        if (at(i, "{")) {
            openBrace(i);
            start = true;
        } else if (at(i, "}")) {
            closeBrace(i);
            start = true;
        } else if (at(i, ";")) {
            if (level() == 0)
                endStatements();
            start = true;
            mClassHead = mEnumHead = mNamespaceHead = mAssigned = false;
        } else if (at(i, "(")) {
            openParenthesis(i);
            start = mGroups.back().block >= 0;
        } else if (at(i, "[")) {
            const bool introducer = i == 0 || at(i - 1, "return") ||
                                    (mTokens[i - 1].kind == Token::TOKEN_MARK && !at(i - 1, ")") && !at(i - 1, "]"));
            mGroups.push_back({-1, introducer});
        } else if (at(i, ")") || at(i, "]")) {
            closeGroup(i);
        } else if (at(i, ",")) {
            start = (kind() == BLOCK_PARAMETERS && level() == 1) || (kind() == BLOCK_ENUM && level() == 0);
        } else if (at(i, ":")) {
            start = level() == 0 && (kind() == BLOCK_STATEMENTS || kind() == BLOCK_CLASS);
        } else {
            readHead(i);
        }
    }
}

// What a word or mark says of the brace to come, or of a parenthesis.
void UseReader::readHead(std::size_t i)
{
    if (at(i, "template") && at(i + 1, "<")) {
        mTemplateEnd = skipAngles(i + 1);
    } else if (at(i, "=") && (mTemplateEnd == NOWHERE || i >= mTemplateEnd)) {
        mClassHead = mEnumHead = false;
        mAssigned = level() == 0;
    } else if (at(i, "class") || at(i, "struct") || at(i, "union")) {
        mClassHead = true;
    } else if (at(i, "enum")) {
        mEnumHead = true;
    } else if (at(i, "namespace") || (at(i, "extern") && i + 1 < mTokens.size() &&
                                      mTokens[i + 1].kind == Token::TOKEN_TEXT)) {
        mNamespaceHead = true;
    }
}

bool UseReader::inTail() const
{
    return mParameters >= 0 && mStack.back() == mParameters && level() == 0;
}

// Between a parameter list and its body: qualifiers, a trailing return
// type, member initializers (whose braces are no body). True where the
// token opened the body.
bool UseReader::readTail(std::size_t i)
{
    if (at(i, "{") && !(mInitializers && i > 0 && (atWord(i - 1) || at(i - 1, ">")))) {
        const int parameters = mParameters;
        mParameters = -1;
        push(BLOCK_STATEMENTS, parameters);
        mBlocks.back().body = true;
        return true;
    }
    if (mBlocks[mParameters].condition) {
        // A statement without braces: its condition's names last to its end.
        mParameters = -1;
        return false;
    }
    if (at(i, ":"))
        mInitializers = true;
    else if (at(i, ";") || at(i, ",") || at(i, ")") || at(i, "}"))
        endParameters();
    return false;
}

// Ends the conditions whose statements (without braces) end here.
void UseReader::endStatements()
{
    while (mStack.size() > 1 && kind() == BLOCK_PARAMETERS && mBlocks[mStack.back()].condition && level() == 0 &&
           mParameters != mStack.back())
        pop();
}

void UseReader::endParameters()
{
    pop();
    mParameters = -1;
    mInitializers = false;
}

void UseReader::openBrace(std::size_t i)
{
    const BlockKind kind = mNamespaceHead ? BLOCK_NAMESPACE
                           : mEnumHead    ? BLOCK_ENUM
                           : mClassHead   ? BLOCK_CLASS
                                          : BLOCK_STATEMENTS;
    const int block = push(kind, mStack.back());
    if (kind == BLOCK_CLASS && mClassName != NOWHERE) {
        const std::string& name = mTokens[mClassName].text;
        mClasses.emplace(name, block);
        mBlocks[block].memberOf = name;
        mBlocks[block].bases = basesOf(mClassName, i);
    }
    mClassName = NOWHERE;
    mClassHead = mEnumHead = mNamespaceHead = mAssigned = false;
}

// The names of the bases between a class's name and its brace, without
// their namespaces and arguments.
std::vector<std::string> UseReader::basesOf(std::size_t name, std::size_t brace) const
{
    std::vector<std::string> bases;
    std::size_t i = name + 1;
    while (i < brace && !at(i, ":"))
        ++i;
    std::string last;
    for (++i; i <= brace; ++i) {
        if (at(i, "<")) {
            const std::size_t end = skipAngles(i);
            i = end == NOWHERE ? brace : end - 1;
        } else if (at(i, ",") || i == brace) {
            if (!last.empty())
                bases.push_back(last);
            last.clear();
        } else if (atWord(i) && !isKeyword(i)) {
            last = mTokens[i].text;
        }
    }
    return bases;
}

std::map<std::string, ClassNames> UseReader::classes() const
{
    std::map<std::string, ClassNames> classes;
    for (const auto& [name, block] : mClasses) {
        ClassNames& found = classes[name];
        found.members.insert(name);
        for (const auto& [member, local] : mBlocks[block].names)
            found.members.insert(member);
        found.members.insert(mBlocks[block].bases.begin(), mBlocks[block].bases.end());
        found.bases = mBlocks[block].bases;
    }
    return classes;
}

// A class's closing brace may be followed by the names of variables of it.
void UseReader::closeBrace(std::size_t i)
{
    if (mStack.size() == 1)
        return;
    endStatements();
    const bool body = mBlocks[mStack.back()].body;
    const BlockKind closed = kind();
    pop();
    if (body && mStack.size() > 1)
        pop();
    if (body)
        endStatements();
    if ((closed == BLOCK_CLASS || closed == BLOCK_ENUM) && atWord(i + 1) && !isKeyword(i + 1))
        declare(i + 1);
    mClassHead = mEnumHead = mNamespaceHead = mAssigned = false;
}

// A parenthesis opens a parameter list after a lambda's introducer or
// `catch`, a function's name in a namespace or class (not an operator's own
// parentheses, nor a value's), or a statement's condition. A test's body
// sees the members of its fixture where the file defines the fixture.
void UseReader::openParenthesis(std::size_t i)
{
    const bool lambda = (i > 0 && mIntroducerEnd == i - 1) || (i > 0 && at(i - 1, "catch"));
    const bool condition = i > 0 && atWord(i - 1) && sConditions.count(mTokens[i - 1].text);
    const bool declarator = (kind() == BLOCK_NAMESPACE || kind() == BLOCK_CLASS) && level() == 0 && !mAssigned &&
                            !(i > 0 && at(i - 1, "operator"));
    if (!lambda && !condition && !declarator) {
        mGroups.push_back({-1, false});
        return;
    }
    int parent = mStack.back();
    std::string memberOf;
    if (i > 0 && sFixtureTests.count(mTokens[i - 1].text) && atWord(i + 1)) {
        memberOf = mTokens[i + 1].text;
        const auto fixture = mClasses.find(memberOf);
        if (fixture != mClasses.end())
            parent = fixture->second;
    } else if (i > 2 && atWord(i - 1) && at(i - 2, "::") && atWord(i - 3)) {
        memberOf = mTokens[i - 3].text;
    }
    const int block = push(BLOCK_PARAMETERS, parent);
    mBlocks.back().condition = condition;
    mBlocks.back().memberOf = memberOf;
    mGroups.push_back({block, false});
    if (i > 0 && atWord(i - 1))
        markTestNames(i, mTokens[i - 1].text);
}

// A test macro pastes its suite's and case's names into the names of the
// class it defines: they are looked up only where they name a fixture.
void UseReader::markTestNames(std::size_t open, const std::string& macro)
{
    const auto names = sTestNames.find(macro);
    if (names == sTestNames.end())
        return;
    for (const int argument : names->second) {
        const std::size_t i = open + 1 + 2 * static_cast<std::size_t>(argument);
        if (atWord(i) && (at(i + 1, ",") || at(i + 1, ")")) && (argument == 0 || at(i - 1, ",")))
            mDeclared[i] = true;
    }
}

void UseReader::closeGroup(std::size_t i)
{
    if (level() == 0)
        return;
    const Group group = mGroups.back();
    mGroups.pop_back();
    if (group.block >= 0) {
        mParameters = group.block;
        mInitializers = false;
    }
    if (group.introducer)
        mIntroducerEnd = i;
}

void UseReader::declare(std::size_t at, bool usingDeclaration)
{
    mDeclared[at] = true;
    int block = mStack.back();
    if (mBlocks[block].kind == BLOCK_ENUM)
        block = mBlocks[block].parent;
    mBlocks[block].names.emplace(mTokens[at].text, Local{at, usingDeclaration});
}

// Past the `>` matching the `<` at i; NOWHERE where it turns out to compare.
std::size_t UseReader::skipAngles(std::size_t i) const
{
    int depth = 0;
    while (i < mTokens.size()) {
        if (at(i, "(") || at(i, "[") || at(i, "{")) {
            i = skipGroup(i);
            continue;
        }
        if (at(i, ";") || at(i, "{") || at(i, "}") || at(i, ")") || at(i, "]"))
            return NOWHERE;
        depth += at(i, "<") ? 1 : at(i, ">") ? -1 : 0;
        ++i;
        if (depth == 0)
            return i;
    }
    return NOWHERE;
}

// Past the bracket matching the one at i.
std::size_t UseReader::skipGroup(std::size_t i) const
{
    int depth = 0;
    do {
        depth += at(i, "(") || at(i, "[") || at(i, "{");
        depth -= at(i, ")") || at(i, "]") || at(i, "}");
        ++i;
    } while (i < mTokens.size() && depth > 0);
    return i;
}

// Past the type that starts at i: fundamental, decltype(...), or a name
// with its namespaces and template arguments; NOWHERE where none does.
std::size_t UseReader::readType(std::size_t i) const
{
    if (atWord(i) && sFundamentalTypes.count(mTokens[i].text)) {
        while (atWord(i) && sFundamentalTypes.count(mTokens[i].text))
            ++i;
        return i;
    }
    if (at(i, "decltype") && at(i + 1, "("))
        return skipGroup(i + 1);
    if (at(i, "::"))
        ++i;
    for (;;) {
        if (!atWord(i) || isKeyword(i))
            return NOWHERE;
        ++i;
        if (at(i, "<"))
            i = skipAngles(i);
        if (i == NOWHERE || !at(i, "::"))
            return i;
        ++i;
    }
}

// A declaration from i: [attributes] [template head] specifiers, a class
// head or a type, then `*`, `&` and qualifiers, then the name (or the
// names of a structured binding). A class head declares the class.
void UseReader::readDeclaration(std::size_t i)
{
    while (at(i, "[") && at(i + 1, "["))
        i = skipGroup(i);
    if (at(i, "using"))
        return readUsing(i + 1);
    if (at(i, "namespace") && atWord(i + 1) && at(i + 2, "="))
        return void(mNamespaceAliases.insert(mTokens[i + 1].text));
    if (at(i, "template") && at(i + 1, "<"))
        i = skipAngles(i + 1);
    for (; atWord(i) && sSpecifiers.count(mTokens[i].text); ++i)
        if (at(i, "friend"))
            return;
    if (at(i, "class") || at(i, "struct") || at(i, "union") || at(i, "enum")) {
        i += at(i, "enum") && (at(i + 1, "class") || at(i + 1, "struct")) ? 2 : 1;
        if (!atWord(i))
            return;
        if (at(i + 1, "{") || at(i + 1, ":") || at(i + 1, ";") || at(i + 1, "final")) {
            mClassName = i;
            return declare(i);
        }
    }
    i = readType(i);
    while (at(i, "const") || at(i, "volatile") || at(i, "*") || at(i, "&") || at(i, "&&"))
        ++i;
    if (at(i, "[")) {
        for (++i; i < mTokens.size() && !at(i, "]"); ++i)
            if (atWord(i))
                declare(i);
        return;
    }
    if (at(i, "(") && (at(i + 1, "*") || at(i + 1, "&")) && atWord(i + 2))
        return declare(i + 2);
    if (!atWord(i) || isKeyword(i) || !followsName(i + 1))
        return;
    declare(i);
    if (kind() == BLOCK_STATEMENTS || kind() == BLOCK_CLASS)
        readMoreDeclarators(i + 1);
}

// What may follow a declaration's name; in a statement's condition, not
// its closing parenthesis (`if (a * b)` multiplies).
bool UseReader::followsName(std::size_t i) const
{
    return at(i, "=") || at(i, ";") || at(i, ",") || at(i, "(") || at(i, "{") || at(i, "[") || at(i, ":") ||
           (at(i, ")") && !(kind() == BLOCK_PARAMETERS && mBlocks[mStack.back()].condition));
}

// `using Name = ...;` declares an alias; a using-declaration in a function
// or class declares its last name.
void UseReader::readUsing(std::size_t i)
{
    if (atWord(i) && at(i + 1, "="))
        return declare(i);
    if (at(i, "namespace"))
        return;
    std::size_t last = NOWHERE;
    for (; i < mTokens.size() && !at(i, ";") && !at(i, "}"); ++i)
        if (atWord(i))
            last = i;
    if (last != NOWHERE && kind() != BLOCK_NAMESPACE)
        declare(last, kind() == BLOCK_STATEMENTS);
}

// The declarators after the first one: `int a = 1, *b;`.
void UseReader::readMoreDeclarators(std::size_t i)
{
    while (i < mTokens.size() && !at(i, ";") && !at(i, "}")) {
        if (at(i, "(") || at(i, "[") || at(i, "{")) {
            i = skipGroup(i);
            continue;
        }
        if (!at(i++, ","))
            continue;
        while (at(i, "*") || at(i, "&") || at(i, "&&") || at(i, "const"))
            ++i;
        if (atWord(i) && !isKeyword(i) && followsName(i + 1))
            declare(i);
    }
}

// Whether the word at i names what its function or class declares: a
// class's names are seen from all its code, the others' after they are.
bool UseReader::isLocal(std::size_t i, bool& usingDeclaration) const
{
    for (int block = mBlockOf[i]; block >= 0 && mBlocks[block].kind != BLOCK_NAMESPACE;
         block = mBlocks[block].parent) {
        const auto found = mBlocks[block].names.find(mTokens[i].text);
        if (found != mBlocks[block].names.end() && (mBlocks[block].kind == BLOCK_CLASS || found->second.from < i)) {
            usingDeclaration = found->second.usingDeclaration;
            return true;
        }
    }
    return false;
}

// Whether the call's arguments at i are all literals (or none), whose
// types bring no namespace to search.
bool UseReader::literalArguments(std::size_t i) const
{
    const auto literal = [this](std::size_t at) {
        return at < mTokens.size() &&
               (mTokens[at].kind == Token::TOKEN_TEXT || mTokens[at].kind == Token::TOKEN_NUMBER ||
                this->at(at, "true") || this->at(at, "false") || this->at(at, "nullptr"));
    };
    for (++i; !at(i, ")"); ++i) {
        if (!literal(i))
            return false;
        while (literal(i + 1))
            ++i;
        if (!at(i + 1, ",") && !at(i + 1, ")"))
            return false;
        i += at(i + 1, ",");
    }
    return true;
}

// The innermost class around the word at i whose members the file cannot
// tell: one with bases, or one defined elsewhere.
std::string UseReader::memberOf(std::size_t i) const
{
    for (int block = mBlockOf[i]; block >= 0; block = mBlocks[block].parent)
        if (!mBlocks[block].memberOf.empty())
            return mBlocks[block].memberOf;
    return std::string();
}

void UseReader::readUses(std::map<std::string, std::vector<Use>>& uses) const
{
    std::size_t scope = 0;
    for (std::size_t i = 0; i < mTokens.size(); ++i) {
        while (scope + 1 < mLookupScopes.size() && mLookupScopes[scope + 1].first <= i)
            ++scope;
        const Token* previous = i > 0 ? &mTokens[i - 1] : nullptr;
        if (mTokens[i].kind != Token::TOKEN_WORD || mDeclared[i] ||
            (previous && (isMark(*previous, ".") || isMark(*previous, "->") || declares(*previous))))
            continue;
        const std::string& lookupScope = mLookupScopes[scope].second;
        if (previous && previous->kind == Token::TOKEN_TEXT) {
            addUse(uses, "operator\"\"" + mTokens[i].text,
                   {std::string(), std::string(), lookupScope, true, false, std::string(), mTokens[i].line});
            continue;
        }
        const std::string qualifier = qualifierOf(mTokens, i);
        bool shadowed = false;
        if (qualifier.empty() && isLocal(i, shadowed) && !shadowed)
            continue;
        std::size_t next = i + 1;
        const std::string arguments = explicitArguments(mTokens, i + 1, next);
        const bool call = at(next, "(") && !literalArguments(next);
        addUse(uses, mTokens[i].text,
               {arguments, qualifier, lookupScope, call, shadowed, qualifier.empty() ? memberOf(i) : std::string(),
                mTokens[i].line});
    }
}

// Each way a name is used once, at its first line.
void UseReader::addUse(std::map<std::string, std::vector<Use>>& uses, const std::string& name, const Use& use)
{
    std::vector<Use>& known = uses[name];
    for (const Use& other : known)
        if (other.arguments == use.arguments && other.qualifier == use.qualifier && other.scope == use.scope &&
            other.call == use.call && other.shadowed == use.shadowed && other.memberOf == use.memberOf)
            return;
    known.push_back(use);
}
