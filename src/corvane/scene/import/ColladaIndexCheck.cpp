#include "corvane/scene/import/ColladaIndexCheck.h"

#include <cstdint>
#include <memory>

#include "corvane/platform/core/Log.h"

namespace vesk {

// A byte at a time through the markup: tag names are read only as far as
// telling "p" from every other name; inside a <p> element every byte is
// checked until the '<' of its end tag.
class ColladaIndexCheck::Scanner
{
public:
    // False at the first byte that the library's list reading cannot pass.
    bool take(char c)
    {
        switch (mState) {
        case STATE_TEXT:
            if (c == '<')
                mState = STATE_NAME_START;
            return true;
        case STATE_NAME_START:
            mState = c == 'p' ? STATE_AFTER_P : STATE_OTHER_TAG;
            return true;
        case STATE_AFTER_P:
            mState = c == '>' ? STATE_INDICES : isBlank(c) || c == '/' ? STATE_P_ATTRIBUTES : STATE_OTHER_TAG;
            mSlash = c == '/';
            return true;
        case STATE_P_ATTRIBUTES:
            if (c == '>')
                mState = mSlash ? STATE_TEXT : STATE_INDICES;
            mSlash = c == '/';
            return true;
        case STATE_INDICES:
            if (c == '<')
                mState = STATE_END_TAG;
            return c == '<' || isIndexCharacter(c);
        case STATE_END_TAG:
            mState = STATE_OTHER_TAG;
            return c == '/';
        case STATE_OTHER_TAG:
            if (c == '>')
                mState = STATE_TEXT;
            return true;
        }
        return true;
    }

private:
    enum State
    {
        STATE_TEXT,
        STATE_NAME_START,
        STATE_AFTER_P,
        STATE_P_ATTRIBUTES,
        STATE_INDICES,
        STATE_END_TAG,
        STATE_OTHER_TAG,
    };

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isIndexCharacter(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || isBlank(c); }

    State mState = STATE_TEXT;
    bool mSlash = false;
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
            if (!scanner.take(piece[i])) {
                Log::error("collada index list holds something other than numbers at byte %lld, file refused",
                           static_cast<long long>(offset + i));
                return false;
            }
    if (!stream.setPosition(0)) {
        Log::error("cannot read collada file to check its index lists");
        return false;
    }
    return true;
}

} // namespace vesk
