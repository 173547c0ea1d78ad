#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// What the update host's status text says: whether there is news, where its
// link leads, and the newest release's build number. The text also names a
// host and paths for update packages; they are read over and never used,
// since the program downloads nothing to run (updates come through the
// distribution or a manual download).
struct UpdateStatus {
    bool mNews = false;
    std::string mNewsLink;
    int32_t mUpdateVersion = 0;

    // Whitespace-separated tokens, read in turn: a key (exact case) takes
    // the next token as its value ("News" 0 or 1, "UpdateVersion" a decimal
    // that fits 32 bits, the others one token), any other token is skipped.
    // A malformed or missing value stops the reading there and what was read
    // before stays. False for a null text only.
    bool read(const char* text);
};

} // namespace vesk
