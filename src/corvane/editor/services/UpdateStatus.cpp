/*
 * Parses the update host's status text into an UpdateStatus using a table of keys, each paired
 * with a reader for the value token that follows it.
 */
#include "corvane/editor/services/UpdateStatus.h"

#include <charconv>
#include <cstring>
#include <sstream>

namespace vesk {

namespace {

using Reader = bool (*)(UpdateStatus& status, const std::string& value);

bool readNews(UpdateStatus& status, const std::string& value)
{
    // Only the exact tokens "0" and "1" are accepted; "01" or "true" stops the read.
    if (value != "0" && value != "1")
        return false;
    status.mNews = value == "1";
    return true;
}

bool readNewsLink(UpdateStatus& status, const std::string& value)
{
    status.mNewsLink = value;
    return true;
}

bool readUpdateVersion(UpdateStatus& status, const std::string& value)
{
    int32_t version = 0;
    const char* end = value.data() + value.size();
    // from_chars must consume the whole token and fit int32_t: "42" reads, while "42x", "+42" and
    // "99999999999" are refused.
    const std::from_chars_result parsed = std::from_chars(value.data(), end, version);
    if (parsed.ec != std::errc() || parsed.ptr != end)
        return false;
    status.mUpdateVersion = version;
    return true;
}

bool skipValue(UpdateStatus&, const std::string&)
{
    return true;
}

// Keys are matched in exact case, and each reader gets the one token after its key.
const struct {
    const char* key;
    Reader read;
} sKeys[] = {
    {"News", readNews},
    {"NewsLink", readNewsLink},
    {"UpdateVersion", readUpdateVersion},
    // Where a package would come from: nothing is ever fetched from there.
    {"UpdateHost", skipValue},
    {"UpdatePathWin", skipValue},
    {"UpdatePathMac", skipValue},
};

} // namespace

bool UpdateStatus::read(const char* text)
{
    if (!text)
        return false;
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
        for (const auto& key : sKeys) {
            if (token != key.key)
                continue;
            std::string value;
            // A key with no token after it, or a refused value, ends the whole read, which still
            // returns true.
            if (!(tokens >> value) || !key.read(*this, value))
                return true;
            // After a match, the next token is read as a key again; a value token that equals a
            // key name is consumed as a value.
            break;
        }
    }
    return true;
}

} // namespace vesk
