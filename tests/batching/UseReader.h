#pragma once

#include "ClassNames.h"
#include "Token.h"
#include "Use.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Finds where a file's code uses names that lookup may take from namespace
// scope. It follows the file's blocks, classes and parameter lists and the
// names declared in them, so that a word is not taken for such a use where
// it names a local, a parameter or a member of the class around it, or is
// the name a declaration gives. A member after `.` or `->` is found in its
// class alone; a word after a text is its literal operator's suffix.
class UseReader
{
public:
    // lookupScopes: from which token on the code is looked up from which
    // namespaces (ScopeReader).
    UseReader(const std::vector<Token>& tokens, const std::vector<std::pair<std::size_t, std::string>>& lookupScopes);

    // The uses by name, each way a name is used once, at its first line.
    std::map<std::string, std::vector<Use>> run();

    // The names the file gives namespaces (`namespace fs = std::filesystem;`).
    const std::set<std::string>& namespaceAliases() const { return mNamespaceAliases; }

    // The names of the classes the file defines, by class name.
    std::map<std::string, ClassNames> classes() const;

private:
    enum BlockKind { BLOCK_NAMESPACE, BLOCK_CLASS, BLOCK_ENUM, BLOCK_PARAMETERS, BLOCK_STATEMENTS };

    // A name declared in a block, from which token on; a using-declaration
    // leaves a call searching the arguments' namespaces.
    struct Local
    {
        std::size_t from;
        bool usingDeclaration;
    };

    // A namespace, class, enumeration, parameter list (of a function, a
    // lambda, or the condition of an if, for, while, switch or catch) or
    // compound statement; a body's parent is its parameter list, a test's
    // parameter list's the fixture the file defines. Names declared in a
    // class are seen from all its code; in the others, after they are.
    struct Block
    {
        int parent;
        BlockKind kind;
        std::map<std::string, Local> names;
        // How many brackets were open where it began.
        std::size_t groups;
        bool body = false;
        bool condition = false;
        // The class whose members its code finds first: its own for a
        // class, else a fixture's or a member's class named in its head.
        std::string memberOf;
        std::vector<std::string> bases;
    };

    // An open bracket: the parameter list it opened, if any, and whether it
    // is a lambda's introducer.
    struct Group
    {
        int block;
        bool introducer;
    };

    bool at(std::size_t i, const char* text) const;
    bool atWord(std::size_t i) const;
    bool isKeyword(std::size_t i) const;
    BlockKind kind() const { return mBlocks[mStack.back()].kind; }
    int push(BlockKind kind, int parent);
    void pop();
    std::size_t level() const;
    void readStructure();
    void readHead(std::size_t i);
    bool inTail() const;
    bool readTail(std::size_t i);
    void endParameters();
    void endStatements();
    void openBrace(std::size_t i);
    void closeBrace(std::size_t i);
    void openParenthesis(std::size_t i);
    void closeGroup(std::size_t i);
    void markTestNames(std::size_t open, const std::string& macro);
    void declare(std::size_t at, bool usingDeclaration = false);
    std::size_t skipAngles(std::size_t i) const;
    std::size_t skipGroup(std::size_t i) const;
    std::size_t readType(std::size_t i) const;
    void readDeclaration(std::size_t i);
    bool followsName(std::size_t i) const;
    void readUsing(std::size_t i);
    void readMoreDeclarators(std::size_t i);
    bool isLocal(std::size_t i, bool& usingDeclaration) const;
    std::string memberOf(std::size_t i) const;
    bool literalArguments(std::size_t i) const;
    std::vector<std::string> basesOf(std::size_t name, std::size_t brace) const;
    void readUses(std::map<std::string, std::vector<Use>>& uses) const;
    static void addUse(std::map<std::string, std::vector<Use>>& uses, const std::string& name, const Use& use);

    const std::vector<Token>& mTokens;
    const std::vector<std::pair<std::size_t, std::string>>& mLookupScopes;
    std::vector<Block> mBlocks;
    std::vector<int> mStack;
    std::vector<Group> mGroups;
    std::vector<int> mBlockOf;
    std::vector<bool> mDeclared;
    // The parameter list just closed, until its body opens or its
    // declaration ends; and whether its member initializers are being read.
    int mParameters = -1;
    bool mInitializers = false;
    // What the statement so far says of the brace or parenthesis to come.
    bool mClassHead = false;
    bool mEnumHead = false;
    bool mNamespaceHead = false;
    bool mAssigned = false;
    // Where the template head being read ends.
    std::size_t mTemplateEnd = static_cast<std::size_t>(-1);
    // Where the last lambda introducer closed.
    std::size_t mIntroducerEnd = static_cast<std::size_t>(-1);
    // Where the name of the class whose head is being read stands, and
    // the classes by name.
    std::size_t mClassName = static_cast<std::size_t>(-1);
    std::map<std::string, int> mClasses;
    std::set<std::string> mNamespaceAliases;
};
