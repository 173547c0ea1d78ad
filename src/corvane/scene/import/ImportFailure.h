#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Why a model file brought nothing into a scene: the step that refused it
// and, for a file that could not be opened, the system's errno read right
// after the open; for the model reader program, the signal that stopped it,
// the time limit it passed (milliseconds) or the status it exited with; for
// a text file damaged at a line, the line's number. Or,
// for an import that brought what it could (REASON_PART_MEMORY,
// REASON_PART_DAMAGED), why the rest was left out, with the import
// library's own warnings and errors where it gave any.
struct ImportFailure
{
    enum Reason : uint32_t {
        REASON_NONE,
        REASON_OPEN,
        REASON_TYPE,
        REASON_READ,
        REASON_MEMORY,
        REASON_NOTHING_TO_DRAW,
        REASON_READER_STOPPED,
        REASON_READER_MEMORY,
        REASON_READER_TIME,
        REASON_READER_REPLY,
        REASON_READER_FAILED,
        REASON_PART_MEMORY,
        REASON_PART_DAMAGED,
        REASON_DAMAGED_LINE,
        REASON_COUNT
    };

    ImportFailure(Reason reason = REASON_NONE, int error = 0) : reason(reason), error(error) {}

    Reason reason;
    int error;
    // A line each, as the library said them (ImportLibraryLog).
    std::string libraryWords;

    // The words after the file in the box and the log line: "the reader
    // stopped: SIGABRT", "No such file or directory".
    std::string describe() const;
    // Whether the import brought what it could, part of the file left out.
    bool inPart() const { return reason == REASON_PART_MEMORY || reason == REASON_PART_DAMAGED; }
};

} // namespace vesk
