#pragma once

#include "Include.h"
#include "Token.h"

#include <map>
#include <string>
#include <vector>

// Splits a file into tokens, following its directives on the way: a
// directive at the start of a line is read whole, for the headers it
// includes, the macros it defines and undefines and the names it reads.
class Tokeniser
{
public:
    explicit Tokeniser(const std::string& text) : mText(text) {}

    std::vector<Token> run();

    // The macros defined and not undefined again, by name, with the line
    // of their definition.
    const std::map<std::string, int>& macrosLeft() const { return mMacros; }

    const std::vector<Include>& includes() const { return mIncludes; }

    // The words of the directives other than #include: the macros they
    // define, undefine and test, and the names a macro's body uses.
    const std::vector<Token>& directiveWords() const { return mDirectiveWords; }

private:
    bool startsWith(const char* text) const;
    void skipTo(const char* end, bool past);
    bool comment();
    void directive();
    void include(const std::string& rest, int line);
    void readDirectiveWords(const std::string& rest, int line);
    void push(Token::Kind kind, std::size_t start);
    void token();
    void number(std::size_t start);
    void quoted(char quote);
    void rawText(std::size_t start);

    const std::string& mText;
    std::size_t mAt = 0;
    int mLine = 1;
    std::vector<Token> mTokens;
    std::map<std::string, int> mMacros;
    std::vector<Include> mIncludes;
    std::vector<Token> mDirectiveWords;
};
