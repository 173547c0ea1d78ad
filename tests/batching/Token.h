#pragma once

#include <string>

// One token of a file the batches' check reads: a word, a number, a quoted
// text or a mark, with the line it starts on.
struct Token
{
    enum Kind { TOKEN_WORD, TOKEN_NUMBER, TOKEN_TEXT, TOKEN_MARK };
    Kind kind;
    std::string text;
    int line;
};
