#include "corvane/scene/import/ColladaIndexCheck.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

#include "corvane/platform/core/Log.h"

namespace vesk {

// A byte at a time through the markup, one state per place a byte can
// stand in; each state's step reads one byte and says where the next one
// stands. Tag names are read only as far as telling "p" from every other
// name. The rules are those of the library's XML reader: where it would
// stop with an error, the check refuses or lets the library refuse, but it
// never passes over a byte that the reader takes as list text.
class ColladaIndexCheck::Scanner
{
public:
    // Why a byte, or the end of the stream, ends the check; an index into
    // sReasonTexts.
    enum Reason
    {
        REASON_NONE,
        REASON_LIST,
        REASON_MARKUP,
        REASON_DECLARATION,
        REASON_END,
    };

    static bool refuse(Reason reason, int64_t byte)
    {
        Log::error("%s at byte %lld, file refused", sReasonTexts[reason], static_cast<long long>(byte));
        return false;
    }

    Reason take(char c)
    {
        using Step = Reason (Scanner::*)(char);
        // In the order of State.
        static constexpr Step sSteps[] = {
            &Scanner::text,        &Scanner::tagOpen,     &Scanner::bang,        &Scanner::literal,
            &Scanner::name,        &Scanner::pName,       &Scanner::tag,         &Scanner::emptyTagEnd,
            &Scanner::value,       &Scanner::endTag,      &Scanner::comment,     &Scanner::section,
            &Scanner::instruction, &Scanner::doctype,     &Scanner::list,        &Scanner::listTagOpen,
            &Scanner::listBang,    &Scanner::listSection, &Scanner::reference,   &Scanner::referenceNumber,
        };
        static_assert(std::size(sSteps) == STATE_COUNT, "one step per state");
        return (this->*sSteps[mState])(c);
    }

    Reason finish() const { return mState == STATE_TEXT || mState == STATE_LIST ? REASON_NONE : REASON_END; }

private:
    enum State
    {
        STATE_TEXT,
        STATE_TAG_OPEN,
        STATE_BANG,
        STATE_LITERAL,
        STATE_NAME,
        STATE_P_NAME,
        STATE_TAG,
        STATE_EMPTY_TAG_END,
        STATE_VALUE,
        STATE_END_TAG,
        STATE_COMMENT,
        STATE_SECTION,
        STATE_INSTRUCTION,
        STATE_DOCTYPE,
        STATE_LIST,
        STATE_LIST_TAG_OPEN,
        STATE_LIST_BANG,
        STATE_LIST_SECTION,
        STATE_REFERENCE,
        STATE_REFERENCE_NUMBER,
        STATE_COUNT,
    };

    static constexpr const char* sReasonTexts[] = {
        "",
        "collada index list holds something other than numbers",
        "collada file holds markup that is not well-formed",
        "collada document type declares markup of its own",
        "collada file ends inside markup",
    };

    // What may follow "<!": the rest of the opening and where it leads.
    struct Opening
    {
        char first;
        const char* rest;
        State next;
    };
    static constexpr Opening sOpenings[] = {
        {'-', "-", STATE_COMMENT},
        {'[', "CDATA[", STATE_SECTION},
        {'D', "OCTYPE", STATE_DOCTYPE},
    };
    static constexpr Opening sListOpening = {'[', "CDATA[", STATE_LIST_SECTION};

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isIndexCharacter(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || isBlank(c); }
    static bool isQuote(char c) { return c == '"' || c == '\''; }
    // Names as the library's XML reader takes them: an ASCII letter, '_',
    // ':' or any byte past ASCII starts one; digits, '-' and '.' may follow.
    static bool isNameStart(char c)
    {
        const unsigned char lower = static_cast<unsigned char>(c) | 0x20;
        return static_cast<unsigned char>(c) >= 0x80 || (lower >= 'a' && lower <= 'z') || c == '_' || c == ':';
    }
    static bool isNameCharacter(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
    // The value of c as a digit in the base, or -1.
    static int digitValue(char c, uint32_t base)
    {
        const char lower = static_cast<char>(c | 0x20);
        const int value = c >= '0' && c <= '9' ? c - '0' : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
        return value < static_cast<int>(base) ? value : -1;
    }

    Reason go(State next)
    {
        mState = next;
        mRun = 0;
        return REASON_NONE;
    }

    Reason open(const Opening& opening)
    {
        mLiteral = opening.rest;
        mAfterLiteral = opening.next;
        return go(STATE_LITERAL);
    }

    Reason openValue(char quote, State after)
    {
        mQuote = quote;
        mAfterValue = after;
        return go(STATE_VALUE);
    }

    Reason startTag(char c, bool list)
    {
        mListTag = list;
        go(STATE_TAG);
        return tag(c);
    }

    // Whether c ends a run of count repeats and a '>' ("-->", "]]>", "?>").
    bool closes(char c, char repeat, int count)
    {
        if (c == '>' && mRun == count)
            return true;
        mRun = c == repeat ? std::min(mRun + 1, count) : 0;
        return false;
    }

    Reason text(char c) { return c == '<' ? go(STATE_TAG_OPEN) : REASON_NONE; }

    Reason tagOpen(char c)
    {
        if (c == '/')
            return go(STATE_END_TAG);
        if (c == '!')
            return go(STATE_BANG);
        if (c == '?')
            return go(STATE_INSTRUCTION);
        if (c == 'p')
            return go(STATE_P_NAME);
        return isNameStart(c) ? go(STATE_NAME) : REASON_MARKUP;
    }

    Reason bang(char c)
    {
        for (const Opening& opening : sOpenings)
            if (c == opening.first)
                return open(opening);
        return REASON_MARKUP;
    }

    Reason literal(char c)
    {
        if (c != *mLiteral)
            return REASON_MARKUP;
        return *++mLiteral ? REASON_NONE : go(mAfterLiteral);
    }

    Reason name(char c) { return isNameCharacter(c) ? REASON_NONE : startTag(c, false); }

    Reason pName(char c) { return isNameCharacter(c) ? go(STATE_NAME) : startTag(c, true); }

    Reason tag(char c)
    {
        if (c == '>')
            return go(mListTag ? STATE_LIST : STATE_TEXT);
        if (c == '/')
            return go(STATE_EMPTY_TAG_END);
        return isQuote(c) ? openValue(c, STATE_TAG) : REASON_NONE;
    }

    Reason emptyTagEnd(char c) { return c == '>' ? go(STATE_TEXT) : REASON_MARKUP; }

    Reason value(char c) { return c == mQuote ? go(mAfterValue) : REASON_NONE; }

    Reason endTag(char c) { return c == '>' ? go(STATE_TEXT) : REASON_NONE; }

    Reason comment(char c) { return closes(c, '-', 2) ? go(STATE_TEXT) : REASON_NONE; }

    Reason section(char c) { return closes(c, ']', 2) ? go(STATE_TEXT) : REASON_NONE; }

    Reason instruction(char c) { return closes(c, '?', 1) ? go(STATE_TEXT) : REASON_NONE; }

    // A document type read as far as its quoted names; the declarations it
    // may hold between brackets nest markup of their own and are refused.
    Reason doctype(char c)
    {
        if (c == '>')
            return go(STATE_TEXT);
        if (c == '<')
            return REASON_DECLARATION;
        return isQuote(c) ? openValue(c, STATE_DOCTYPE) : REASON_NONE;
    }

    Reason list(char c)
    {
        if (c == '<')
            return go(STATE_LIST_TAG_OPEN);
        if (c == '&')
            return go(STATE_REFERENCE);
        return isIndexCharacter(c) ? REASON_NONE : REASON_LIST;
    }

    Reason listTagOpen(char c)
    {
        if (c == '/')
            return go(STATE_END_TAG);
        return c == '!' ? go(STATE_LIST_BANG) : REASON_LIST;
    }

    Reason listBang(char c) { return c == sListOpening.first ? open(sListOpening) : REASON_LIST; }

    // A section's text is list text up to its "]]>"; a ']' of it is not.
    Reason listSection(char c)
    {
        if (c == ']')
            return ++mRun > 2 ? REASON_LIST : REASON_NONE;
        if (c == '>' && mRun == 2)
            return go(STATE_LIST);
        return mRun == 0 && isIndexCharacter(c) ? REASON_NONE : REASON_LIST;
    }

    Reason reference(char c)
    {
        if (c != '#')
            return REASON_LIST;
        mBase = 10;
        mCode = 0;
        mHasDigit = false;
        return go(STATE_REFERENCE_NUMBER);
    }

    // "&#" and decimal digits, or "&#x" and hexadecimal ones, up to ';'.
    // Every index character lies in ASCII, so a code past it is refused at
    // once and the code never grows past a few bits.
    Reason referenceNumber(char c)
    {
        if (c == 'x' && mBase == 10 && !mHasDigit) {
            mBase = 16;
            return REASON_NONE;
        }
        if (c == ';')
            return mHasDigit && isIndexCharacter(static_cast<char>(mCode)) ? go(STATE_LIST) : REASON_LIST;
        const int digit = digitValue(c, mBase);
        if (digit < 0)
            return REASON_LIST;
        mCode = mCode * mBase + static_cast<uint32_t>(digit);
        mHasDigit = true;
        return mCode < 0x80 ? REASON_NONE : REASON_LIST;
    }

    State mState = STATE_TEXT;
    int mRun = 0;
    const char* mLiteral = "";
    State mAfterLiteral = STATE_TEXT;
    char mQuote = '"';
    State mAfterValue = STATE_TAG;
    bool mListTag = false;
    uint32_t mBase = 10;
    uint32_t mCode = 0;
    bool mHasDigit = false;
};

bool ColladaIndexCheck::check(Stream& stream)
{
    if (!stream.setPosition(0)) {
        Log::error("cannot read collada file to check its index lists");
        return false;
    }
    const std::unique_ptr<char[]> piece(new char[sPieceBytes]);
    Scanner scanner;
    int64_t offset = 0;
    for (int64_t got; (got = stream.read(piece.get(), sPieceBytes)) > 0; offset += got)
        for (int64_t i = 0; i < got; ++i)
            if (const Scanner::Reason reason = scanner.take(piece[i]))
                return Scanner::refuse(reason, offset + i);
    if (const Scanner::Reason reason = scanner.finish())
        return Scanner::refuse(reason, offset);
    if (!stream.setPosition(0)) {
        Log::error("cannot read collada file to check its index lists");
        return false;
    }
    return true;
}

} // namespace vesk
