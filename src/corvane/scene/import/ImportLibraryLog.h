#pragma once

#include <cstddef>
#include <string>

namespace vesk {

// The import library's logger while one lives (one at a time), keeping its
// warnings and errors in its own words, a line each: what it says of the
// parts of a file it skips or leaves out is among them, beside notes of
// what it took in their stead (a default material for a mesh without one),
// which its severities do not tell apart. Its debug and information
// messages tell of nothing lost and are not kept. A line keeps no control
// character (each becomes a blank), so that a name taken from the file
// cannot start a line of its own. A hostile file can make the library say
// a great deal: at most sMaxLines lines of sMaxBytes bytes in all are kept,
// in place, so that keeping them allocates nothing while the library may
// be running out of memory; what is said beyond is counted.
class ImportLibraryLog
{
public:
    static constexpr size_t sMaxLines = 16;
    static constexpr size_t sMaxBytes = 2048;

    ImportLibraryLog();
    ~ImportLibraryLog();
    ImportLibraryLog(const ImportLibraryLog&) = delete;
    ImportLibraryLog& operator=(const ImportLibraryLog&) = delete;

    // The kept lines, each ending in a newline, then, when more was said,
    // the line "N more of the import library's words left out".
    std::string words() const;

private:
    class Listener;

    void keep(const char* message);

    char mText[sMaxBytes];
    size_t mBytes = 0;
    size_t mLines = 0;
    size_t mLeftOut = 0;
};

} // namespace vesk
